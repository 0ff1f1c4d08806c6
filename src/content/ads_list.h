#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/campaigns_update_data.h"
#include "platform/picture.h"
#include "platform/text.h"

namespace flickwell::content {

enum class AdType { VIDEO_AD = 0, IMAGE_AD = 1, TEXT_AD = 2 };

// One in-house advert: one translation of one tip. Kept in memory only.
struct AdsData {
  // The campaign's, the tip's and the translation's positions in decimal, joined: campaign 0, tip 2 and
  // translation 1 give "021". Adverts of different kinds may share one; their files differ by prefix.
  std::string id;
  std::string campaignName;
  std::string language;
  AdType type = AdType::TEXT_AD;
  std::string videoAdLink;
  std::string imgAdLink;
  Text adText;
  int impressionsNum = 0;  // showings since the list was built
  std::string videoPath;   // the cached video, once chosen
  std::shared_ptr<const Texture> imgAd;
};

struct AdsDataContainer {
  std::vector<AdsData> adsList;
};

// Every advert of the document, campaign by campaign: its text tips with a text, its video tips with a link,
// then all its image tips, each translation by translation.
AdsDataContainer BuildAdsList(const CampaignsUpdateData& document);

// The place in the list of the advert to prepare for a campaign and language: the first of the least shown.
std::optional<size_t> ChooseAd(const AdsDataContainer& container, std::string_view campaign, std::string_view language);

// The cache folder of a campaign and language, ending in "/"; none when either isn't one folder name.
std::optional<std::string> AdCacheFolder(const std::string& adsSaveFolderPath, std::string_view campaign,
                                         std::string_view language);

}  // namespace flickwell::content
