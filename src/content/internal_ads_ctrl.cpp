// The advert list, its preparation and its showing.
#include "content/internal_ads_ctrl.h"

#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "match/match_partners.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/md5.h"
#include "platform/prefs.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {

namespace {

constexpr float kStartDelaySeconds = 1;
// Counted after the start delay, so the first reading of the list comes about 11 seconds after
// Begin.
constexpr float kListDelaySeconds = 10;
constexpr const char* kWaitingTextIdentifier = "waitingForServerResponse";
constexpr const char* kContentRootFolder = "FlickwellUpdateData";
constexpr const char16_t* kWaitingText = u"Waiting for server...";

// A reference that no longer leads to a live node is passed over, so callers needn't check theirs.
// The overload below does the same for a component and switches the node it sits on.
void SetShown(const Ref<Node>& node, bool shown) {
  if (Node* live = node.Get()) live->SetActive(shown);
}

template <class T>
void SetShown(const Ref<T>& component, bool shown) {
  if (T* live = component.Get()) live->GetNode().SetActive(shown);
}

// Each event is raised only when someone listens.
void Raise(const Event<AdType>& event, AdType type) {
  if (event.SubscriberCount() > 0) event.Raise(type);
}

}  // namespace

// The first live instance stays; a later one destroys itself before it registers anything. The
// advert hook looks the instance up at each call instead of capturing this one, so a call after
// its end does nothing.
void InternalAdsCtrl::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
  match::MatchPartners::Current().showAdvert = [] {
    if (InternalAdsCtrl* ads = Instance.Get()) ads->ShowAd();
  };
}

void InternalAdsCtrl::Begin() { StartRoutine(StartUp()); }

Routine InternalAdsCtrl::StartUp() {
  co_await Seconds{kStartDelaySeconds};
  adsSaveFolderPath = Prefs::DataFolder() + "/Ads/";
  // The path is taken from the update manager when there is one. Until this line has run the path
  // is normally empty, which keeps the document poll idle.
  if (UpdateAPIManager* paths = UpdateAPIManager::Instance.Get()) apiJsonFilePath = paths->allApiFilePath;
  if (apiJsonFilePath.empty())
    apiJsonFilePath = JoinPath(JoinPath(Prefs::DataFolder(), kContentRootFolder), "api_json");
  DeactivateAdElenemts();
  std::string error;
  // The cache is emptied at each start, so pictures and videos are fetched again in every run.
  if (FolderExists(adsSaveFolderPath) && !DeleteFolder(adsSaveFolderPath, &error)) Log::Error(error);
  co_await Seconds{kListDelaySeconds};
  CheckApiJsonFile();
}

// Two polls with separate periods. The next time is counted from the step that ran the poll: a
// selection check at 12.02 s is followed by one after 22.02 s. The selection is compared with what
// PrepareAd last noted.
void InternalAdsCtrl::PhysicsStep() {
  const double now = GetDevice().PhysicsTime();
  if (now > nextIterTime) {
    if (Prefs::GetString("SelectedCampaignPrefs") != curCampaignName ||
        Prefs::GetString("SelectedLanguagePrefs") != curCampaignLang)
      LoadAd();
    nextIterTime = static_cast<float>(now) + iterDelay;
  }
  if (now > nextIterTime2) {
    // A missing file hashes to "", the same as the initial value, so nothing happens before the
    // first document arrives. If a file disappears later, the old list stays in use.
    if (!apiJsonFilePath.empty() && curApiJsonHashSum != CalculateMD5(apiJsonFilePath)) CheckApiJsonFile();
    nextIterTime2 = static_cast<float>(now) + iterDelay2;
  }
}

std::string InternalAdsCtrl::CalculateMD5(const std::string& path) {
  if (!FileExists(path)) return "";
  // A file that can't be read counts as no file: no adverts until it can.
  return Md5HexOfFile(path).value_or("");
}

void InternalAdsCtrl::CheckApiJsonFile() {
  if (apiJsonFilePath.empty() || !FileExists(apiJsonFilePath)) return;
  std::optional<Bytes> bytes = ReadFile(apiJsonFilePath);
  if (!bytes) return;
  std::optional<CampaignsUpdateData> document =
      ParseCampaignsDocument(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!document) return;
  // The hash is taken from the very bytes that were parsed, so a file rewritten meanwhile still
  // counts as changed at the next poll. It is set only after a successful parse; a broken document
  // is therefore tried again at each poll.
  curApiJsonHashSum = Md5Hex(*bytes);
  adsDataContainer = BuildAdsList(*document);
  LoadAd();
}

void InternalAdsCtrl::LoadAd() {
  // The serial must grow before the routine starts, because PrepareAd copies it as its first step
  // and later compares the copy to see whether it is still the newest.
  prepareSerial += 1;
  preparing = StartRoutine(PrepareAd());
}

bool InternalAdsCtrl::SameAdvert(const AdsData& one, const AdsData& other) {
  return one.id == other.id && one.type == other.type && one.campaignName == other.campaignName &&
         one.language == other.language;
}

// The pointer is good only until CheckApiJsonFile replaces the list, so look the entry up again
// after every wait instead of keeping it.
AdsData* InternalAdsCtrl::ListEntryOf(const AdsData& ad) {
  for (AdsData& entry : adsDataContainer.adsList)
    if (SameAdvert(entry, ad)) return &entry;
  return nullptr;
}

Routine InternalAdsCtrl::PrepareAd() {
  const int serial = prepareSerial;
  isAdsReady = false;
  adToShow.reset();
  // The selection is noted even if no advert fits it; otherwise the poll would start a new
  // preparation every 10 seconds.
  curCampaignName = Prefs::GetString("SelectedCampaignPrefs");
  curCampaignLang = Prefs::GetString("SelectedLanguagePrefs");
  const std::optional<size_t> chosen = ChooseAd(adsDataContainer, curCampaignName, curCampaignLang);
  if (!chosen) co_return;
  // A copy, since the list may be replaced while a download is awaited.
  AdsData ad = adsDataContainer.adsList[*chosen];
  // A campaign or language that is no folder name has no cache: its adverts show without their media.
  if (const std::optional<std::string> folder = AdCacheFolder(adsSaveFolderPath, ad.campaignName, ad.language)) {
    if (!FolderExists(*folder)) CreateFolders(*folder);
    // A picture already held by the list entry is used again without touching the cache or the
    // network.
    if (ad.type == AdType::IMAGE_AD && !ad.imgAdLink.empty() && !ad.imgAd) {
      const std::string name = "adimg" + ad.id;
      co_await StartRoutine(DownloadImage(ad.imgAdLink, name, *folder));
      const std::string file = *folder + name + ".png";
      if (FileExists(file)) ad.imgAd = LoadPNG(file);
    }
    if (ad.type == AdType::VIDEO_AD && !ad.videoAdLink.empty()) {
      // The path is set whether or not the download succeeds; IsVideoPathCorrect looks for the
      // file when the advert is shown.
      ad.videoPath = *folder + "advideo" + ad.id + ".mp4";
      if (!FileExists(ad.videoPath)) co_await StartRoutine(DownloadVideo(ad.videoAdLink, "advideo" + ad.id, *folder));
    }
  }
  // A newer preparation has taken over during the waits. Going on would replace its advert with
  // one for an outdated selection or list.
  if (serial != prepareSerial) co_return;
  // The media go back into the list, so the next time this advert is chosen its picture needn't be
  // loaded again. The entry may be gone if the list has changed.
  if (AdsData* entry = ListEntryOf(ad)) {
    entry->imgAd = ad.imgAd;
    entry->videoPath = ad.videoPath;
  }
  adToShow = ad;
  isAdsReady = true;
  Raise(onAdLoaded, ad.type);
}

bool InternalAdsCtrl::IsAdActive() const {
  const Node* panel = adCanvasGO.Get();
  return panel && panel->ActiveInHierarchy();
}

bool InternalAdsCtrl::IsAdsAllowedInCampaign() const {
  const UpdateDataParser* parser = UpdateDataParser::Instance.Get();
  if (!parser || !parser->campaignsUpdateData || parser->campaignsUpdateData->campaigns.empty()) return false;
  // The permission comes from the parser's document and the selection at this moment, not from the
  // prepared advert.
  const CampaignData* campaign = FindCampaign(*parser->campaignsUpdateData, Prefs::GetString("SelectedCampaignPrefs"));
  return campaign && campaign->adsActive;
}

std::shared_ptr<const Texture> InternalAdsCtrl::LoadPNG(const std::string& path) {
  return UpdateAPIManager::LoadPNG(path);
}

bool InternalAdsCtrl::IsVideoPathCorrect(const AdsData& ad) const {
  return !ad.videoPath.empty() && FileExists(ad.videoPath);
}

void InternalAdsCtrl::ShowAd() {
  if (!IsAdsAllowedInCampaign()) {
    Log::Info("Can't to show a new interstitial because a it's not allowed by campaign settings");
    return;
  }
  if (IsAdActive()) {
    Log::Info("Can't to show a new interstitial because a previous one is still running");
    return;
  }
  if (!isAdsReady || !adToShow) {
    Log::Info("Can't to show a new interstitial it's not ready yet");
    return;
  }
  // While the component is inactive no routine is started: the waiting text appears at once and a
  // delayed call hides it. Such a showing isn't counted and raises no events.
  if (!IsActive()) {
    Log::Error("ShowAd error. Dummy Text ad has been shown");
    ShowDummyTextAd();
    DeactivateAdElenemts(timeToShow);
    return;
  }
  StartRoutine(ShowAdRoutine());
}

Routine InternalAdsCtrl::ShowAdRoutine() {
  // A copy again, because a poll may reset or replace adToShow during the waits below. ShowAd has
  // checked that it holds an advert.
  const AdsData ad = *adToShow;
  if (ui::Label* text = adText.Get()) text->SetText(ad.adText);
  if (ad.type == AdType::VIDEO_AD) {
    // The panel waits empty for the video's first picture.
    ActivateAdUIElements(ad.type);
    SetShown(videoAdTextureGO, false);
    if (IsVideoPathCorrect(ad))
      co_await StartRoutine(ShowAdVideo(ad.videoPath));
    else
      ShowDummyTextAd();
  } else {
    ActivateAdUIElements(ad.type);
  }
  if (ad.type == AdType::IMAGE_AD) {
    if (!ad.imgAdLink.empty() && ad.imgAd) {
      Sprite picture;
      picture.texture = ad.imgAd;
      picture.texelsPerUnit = 100;
      if (ui::Image* image = adImg.Get()) image->SetSprite(picture);
    } else if (ui::Label* text = adText.Get()) {
      text->SetText(u"");
    }
  }
  // The wait for a video's first picture may have let a poll prepare another advert in the meantime: the
  // showing is counted on this advert's own entries only.
  if (AdsData* entry = ListEntryOf(ad)) entry->impressionsNum += 1;
  if (adToShow && SameAdvert(*adToShow, ad)) adToShow->impressionsNum += 1;
  Raise(onAdShowed, ad.type);

  // The time starts only once a video has given its picture or been given up. With the defaults a
  // video advert can thus hold the panel for about 5 + 15 = 20 seconds.
  co_await Seconds{timeToShow};
  if (VideoPlayer* player = adMediaPlayer.Get()) player->Pause();
  DeactivateAdElenemts();
  Raise(onAdClosed, ad.type);
  // This comes after the count has grown, so the next choice already takes this showing into
  // account.
  LoadAd();
}

// Returns once playback has begun, not when it ends; ShowAdRoutine keeps the time and pauses the
// player.
Routine InternalAdsCtrl::ShowAdVideo(std::string path) {
  VideoPlayer* player = adMediaPlayer.Get();
  if (!player || !player->Open(path, false)) {
    Log::Error("Failed to open video!");
    ShowDummyTextAd();
    co_return;
  }
  const double started = GetDevice().RealTime();
  // The raw pointer can't be relied on across frames. The reference turns empty when the player is
  // destroyed, which ends the loop and then the routine.
  Ref<VideoPlayer> live = player->Self<VideoPlayer>();
  while (live && !live->IsFrameReady()) {
    // A file that ends, fails or stalls before its first picture would leave the panel empty.
    if (live->IsFinished() || GetDevice().RealTime() - started > firstFrameWaitSeconds) {
      Log::Warning("The advert's video gave no picture: " + (live->Failed() ? live->Error() : path));
      ShowDummyTextAd();
      co_return;
    }
    co_await NextFrame{};
  }
  if (!live) co_return;
  SetShown(videoAdTextureGO, true);
  // The texture stays hidden until a picture is ready; the video then starts from its beginning.
  live->Rewind();
  live->Play();
}

// A slot's position in allText is also the position of its text in textContent. The first slot
// with the identifier decides; if its text is missing, the built-in one is used.
Text InternalAdsCtrl::TryGetDummyAdText() const {
  if (const shell::UITextHolder* table = shell::UITextHolder::Instance.Get()) {
    const auto& slots = table->allText;
    for (size_t at = 0; at < slots.size(); ++at) {
      if (slots[at].uiTextIdentifiers != kWaitingTextIdentifier) continue;
      const auto& entries = table->uIInterfaceText.textContent;
      if (at < entries.size() && entries[at]) return *entries[at];
      break;
    }
  }
  Log::Error("Can't to find uiTextIdentifiers for dummy ads");
  return kWaitingText;
}

void InternalAdsCtrl::ShowDummyTextAd() {
  if (ui::Label* text = adText.Get()) text->SetText(TryGetDummyAdText());
  ActivateAdUIElements(AdType::TEXT_AD);
}

void InternalAdsCtrl::DeactivateAdElenemts() {
  SetShown(adCanvasGO, false);
  SetShown(adImg, false);
  SetShown(adText, false);
  SetShown(videoAdTextureGO, false);
}

void InternalAdsCtrl::DeactivateAdElenemts(float delay) {
  Invoke([this] { DeactivateAdElenemts(); }, delay);
}

// Everything but the panel is hidden first, so elements left over from an earlier advert or from
// the waiting text can't show beside the new one.
void InternalAdsCtrl::ActivateAdUIElements(AdType type) {
  SetShown(adCanvasGO, true);
  SetShown(adImg, false);
  SetShown(adText, false);
  SetShown(videoAdTextureGO, false);
  if (type == AdType::VIDEO_AD) SetShown(videoAdTextureGO, true);
  if (type == AdType::IMAGE_AD) SetShown(adImg, true);
  if (type == AdType::TEXT_AD) SetShown(adText, true);
}

}  // namespace flickwell::content
