/*
 * Reads the campaigns document from JSON and finds campaigns in it by exact name.
 */
#include "content/campaigns_update_data.h"

namespace flickwell::content {

std::optional<CampaignsUpdateData> ParseCampaignsDocument(std::string_view text, std::string* error) {
  CampaignsUpdateData document;
  if (!ReadJson(text, document, error)) return std::nullopt;
  return document;
}

// The result points into `document`, so it must not outlive it or a change to its campaigns.
const CampaignData* FindCampaign(const CampaignsUpdateData& document, std::string_view name) {
  for (const CampaignData& campaign : document.campaigns)
    if (campaign.name == name) return &campaign;
  return nullptr;
}

}  // namespace flickwell::content
