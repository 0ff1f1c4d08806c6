#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/campaigns_update_data.h"

namespace flickwell::content {

// "CampaingsNamesAndIds.json": one compact object from campaign name to campaign id, in document order.

// The campaign that serves when there is neither a names file nor any campaign.
inline constexpr std::string_view kDefaultCampaignName = "Quorlings";
inline constexpr int kDefaultCampaignId = 6;

// The file's text for a document. Of two campaigns with one name the first keeps it, as it keeps the
// selection and the folders of that name.
std::string CampaignNamesJson(const CampaignsUpdateData& document);

// The id kept under `name` (exact letters and case), or nothing when the text lacks the name or is no
// such object.
std::optional<int> CampaignIdInNamesJson(std::string_view text, std::string_view name);

}  // namespace flickwell::content
