#pragma once

#include <string>

#include "content/ads_list.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/video.h"

namespace flickwell::content {

// The in-house adverts: one advert of the selected campaign and language is kept prepared (the least shown,
// its picture or video fetched into the "Ads" cache of the data folder) and shown for 15 seconds when the
// match asks, if the campaign has adverts switched on. The list follows the stored document, and the
// prepared advert follows the stored selection.
class InternalAdsCtrl : public Component {
 public:
  static inline LiveInstance<InternalAdsCtrl> Instance;
  // The handlers of the three advert events, each given the advert's type.
  using AdLoaded = Event<AdType>::Handler;
  using AdShowed = Event<AdType>::Handler;
  using AdClosed = Event<AdType>::Handler;
  static inline const Event<AdType> onAdLoaded;
  static inline const Event<AdType> onAdShowed;
  static inline const Event<AdType> onAdClosed;

  Ref<Node> adCanvasGO;
  Ref<ui::Image> adImg;
  Ref<ui::Label> adText;
  Ref<Node> videoAdTextureGO;
  Ref<VideoPlayer> adMediaPlayer;
  VideoPlayer* AdMediaPlayer() const { return adMediaPlayer.Get(); }

  bool isAdsReady = false;
  bool IsAdsReady() const { return isAdsReady; }
  bool IsAdActive() const;

  float timeToShow = 15;  // seconds
  std::string apiJsonFilePath;
  std::string curApiJsonHashSum;
  std::string adsSaveFolderPath;
  std::optional<AdsData> adToShow;
  AdsDataContainer adsDataContainer;
  std::string curCampaignName;
  std::string curCampaignLang;
  float iterDelay = 10, nextIterTime = 12;    // seconds of the physics clock: the selection poll
  float iterDelay2 = 20, nextIterTime2 = 25;  // the document poll
  // A video that has shown no picture after this long gives way to the waiting text.
  float firstFrameWaitSeconds = 5;

  void ShowAd();
  void LoadAd();
  void CheckApiJsonFile();
  static std::string CalculateMD5(const std::string& path);
  void ShowDummyTextAd();
  void DeactivateAdElenemts();
  void DeactivateAdElenemts(float delay);
  void ActivateAdUIElements(AdType type);
  bool IsAdsAllowedInCampaign() const;
  bool IsVideoPathCorrect(const AdsData& ad) const;
  // A stored advert picture, or null when the file holds none.
  static std::shared_ptr<const Texture> LoadPNG(const std::string& path);
  Text TryGetDummyAdText() const;

 protected:
  void Wake() override;
  void Begin() override;
  void PhysicsStep() override;

 private:
  Routine StartUp();
  Routine PrepareAd();
  Routine ShowAdRoutine();
  Routine ShowAdVideo(std::string path);
  Routine DownloadImage(std::string link, std::string name, std::string folder);
  Routine DownloadVideo(std::string link, std::string name, std::string folder);
  Routine StoreMedium(std::string link, std::string name, std::string folder, bool video, std::string target);
  // The prepared advert's entry in the list, whose count of showings grows.
  AdsData* ListEntryOf(const AdsData& ad);
  static bool SameAdvert(const AdsData& one, const AdsData& other);

  RoutineRun preparing;
  int prepareSerial = 0;  // a newer preparation makes an older one stop
  bool videoBegan = false;
};

}  // namespace flickwell::content
