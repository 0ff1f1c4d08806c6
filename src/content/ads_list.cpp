/*
 * Flattens the campaign document into a list of adverts, picks the next one to show and names the
 * folder for its files. ChooseAd gives a position in the list that BuildAdsList made, so it holds
 * only until that list is rebuilt or reordered.
 */
#include "content/ads_list.h"

#include "platform/files.h"

namespace flickwell::content {

AdsDataContainer BuildAdsList(const CampaignsUpdateData& document) {
  AdsDataContainer container;
  // The reference points into the vector, and the next call may move its elements: use it at once
  // and don't keep it.
  auto add = [&](size_t campaign, size_t tip, size_t translation, const CampaignData& data, std::string language,
                 AdType type) -> AdsData& {
    AdsData& ad = container.adsList.emplace_back();
    ad.id = std::to_string(campaign) + std::to_string(tip) + std::to_string(translation);
    ad.campaignName = data.name;
    ad.language = std::move(language);
    ad.type = type;
    return ad;
  };
  for (size_t i = 0; i < document.campaigns.size(); ++i) {
    const CampaignData& campaign = document.campaigns[i];
    for (size_t j = 0; j < campaign.textTips.size(); ++j)
      for (size_t k = 0; k < campaign.textTips[j].translations.size(); ++k) {
        const TextTipsTranslations& translation = campaign.textTips[j].translations[k];
        // Skipped translations still count in `k`, so ids follow the document: with translation 0
        // empty, translation 1 of tip 2 in campaign 0 is still "021".
        if (!translation.text.empty())
          add(i, j, k, campaign, translation.language, AdType::TEXT_AD).adText = translation.text;
      }
    for (size_t j = 0; j < campaign.videoTips.size(); ++j)
      for (size_t k = 0; k < campaign.videoTips[j].translations.size(); ++k) {
        const VideoTipsTranslations& translation = campaign.videoTips[j].translations[k];
        if (!translation.video.empty())
          add(i, j, k, campaign, translation.language, AdType::VIDEO_AD).videoAdLink = translation.video;
      }
    for (size_t j = 0; j < campaign.imageTips.size(); ++j)
      for (size_t k = 0; k < campaign.imageTips[j].translations.size(); ++k) {
        const ImageTipsTranslations& translation = campaign.imageTips[j].translations[k];
        // Added without a test, so `imgAdLink` may be empty.
        add(i, j, k, campaign, translation.language, AdType::IMAGE_AD).imgAdLink = translation.image;
      }
  }
  return container;
}

std::optional<size_t> ChooseAd(const AdsDataContainer& container, std::string_view campaign,
                               std::string_view language) {
  std::optional<size_t> chosen;
  for (size_t at = 0; at < container.adsList.size(); ++at) {
    const AdsData& ad = container.adsList[at];
    if (ad.campaignName != campaign || ad.language != language) continue;
    // The strict comparison keeps the earlier advert on a tie: showings of 2, 1, 1 choose position
    // 1.
    if (!chosen || ad.impressionsNum < container.adsList[*chosen].impressionsNum) chosen = at;
  }
  return chosen;
}

std::optional<std::string> AdCacheFolder(const std::string& adsSaveFolderPath, std::string_view campaign,
                                         std::string_view language) {
  if (!IsSafePathComponent(campaign) || !IsSafePathComponent(language)) return std::nullopt;
  // No separator is put after the base folder, so it must end in "/" itself: "ads/", "spring" and
  // "en" give "ads/spring/en/".
  return adsSaveFolderPath + std::string(campaign) + "/" + std::string(language) + "/";
}

}  // namespace flickwell::content
