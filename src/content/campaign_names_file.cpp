/*
 * Turns a campaigns document into the name-to-id text and looks ids up in such text, both by way
 * of a list of pairs that keeps document order.
 */
#include "content/campaign_names_file.h"

#include <utility>
#include <vector>

namespace flickwell::content {

namespace {
using NamesToIds = std::vector<std::pair<std::string, int>>;
}

std::string CampaignNamesJson(const CampaignsUpdateData& document) {
  NamesToIds names;
  for (const CampaignData& campaign : document.campaigns) {
    bool known = false;
    for (const auto& entry : names) known = known || entry.first == campaign.name;
    // With ids 4 and 9 under one name, 4 is written and 9 dropped.
    if (!known) names.emplace_back(campaign.name, campaign.id);
  }
  return WriteJson(names, JsonStyle::Compact);
}

std::optional<int> CampaignIdInNamesJson(std::string_view text, std::string_view name) {
  NamesToIds names;
  if (!ReadJson(text, names)) return std::nullopt;
  for (const auto& entry : names)
    if (entry.first == name) return entry.second;
  return std::nullopt;
}

}  // namespace flickwell::content
