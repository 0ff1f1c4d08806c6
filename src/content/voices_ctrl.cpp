// The voice-over controller's start, its event handlers and the playing of clips.
#include "content/voices_ctrl.h"

#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "content/voices_holder.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "quiz/player_answers_ongoing_statistics.h"

namespace flickwell::content {

void VoicesCtrl::Wake() {
  Instance = this;
  voicesBundlesStorageFolderPath = Prefs::DataFolder() + "/VoicesStorage/";
}

void VoicesCtrl::Begin() {
  quiz::PlayerAnswersOngoingStatistics::onAnswerStateChanged.Subscribe(
      *this, [this](quiz::AnswersStatOngoingStates state, int count) { OnAnswerStateChanged(state, count); });
  UpdateAPIManager::onLangChanged.Subscribe(*this,
                                            [this](std::string language) { UpdateVoicesOnLangChanged(language); });
  // A campaign change resets the language to the campaign's first without raising the language's event.
  UpdateAPIManager::onCampaignChanged.Subscribe(
      *this, [this](std::string) { UpdateVoicesOnLangChanged(Prefs::GetString("SelectedLanguagePrefs")); });
  UpdateDataParser::onUpdateFinished.Subscribe(*this, [this](bool succeeded, std::string document) {
    VoicesDownloadDemandAfterCampaignUpdate(succeeded, document);
  });
  StartRoutine(StartUp());
}

Routine VoicesCtrl::StartUp() {
  FollowSelectedLanguage();
  co_await StartRoutine(DownloadVoicesBundle(""));
  LoadVoicesBundleFromLocalStorage();
}

void VoicesCtrl::FollowSelectedLanguage() {
  // The language may have changed while nothing told the voice-overs: the selected one's bundle is loaded,
  // or asked for.
  const std::string selected = Prefs::GetString("SelectedLanguagePrefs");
  if (selected.empty() || !Prefs::HasKey(kCurrentLanguage) || Prefs::GetString(kCurrentLanguage) == selected) return;
  Log::Info("VOICE the bundle in use is \"{}\", the language \"{}\"", Prefs::GetString(kCurrentLanguage), selected);
  Prefs::SetString(kCurrentLanguage, selected);
  if (const std::optional<std::string> file = GetCurVoicesBundleFilePath(); !file || !FileExists(*file))
    Prefs::SetInt(kNeedToDownload, 1);
  Prefs::Save();
}

void VoicesCtrl::OnAnswerStateChanged(quiz::AnswersStatOngoingStates newState, int numAnswersInRow) {
  static const VoiceClips kNoClips;
  const VoiceClips& clips = VoicesHolder::Instance ? *VoicesHolder::Instance : kNoClips;
  const VoicePick pick = PickVoiceList(clips, newState, numAnswersInRow, random);
  if (pick.logLine.empty()) return;
  Log::Info(pick.logLine);
  Play(pick.list);
}

void VoicesCtrl::UpdateVoicesOnLangChanged(std::string newLang) {
  if (Prefs::HasKey(kCurrentLanguage) && Prefs::GetString(kCurrentLanguage) == newLang) return;
  Prefs::SetString(kCurrentLanguage, newLang);
  Prefs::Save();
  const std::optional<std::string> file = GetCurVoicesBundleFilePath();
  if (file && FileExists(*file)) {
    StartRoutine(LoadVoicesBundleFromLocalStorage(*file));
    return;
  }
  Log::Info("VOICE UpdateVoicesOnLangChanged Bundle file does not exist. Try to download it");
  Prefs::SetInt(kNeedToDownload, 1);
  Prefs::Save();
  StartRoutine(DownloadVoicesBundle(newLang));
}

void VoicesCtrl::VoicesDownloadDemandAfterCampaignUpdate(bool updateSuccesful, std::string) {
  // An update that failed keeps the bundle: the next start may fail too, and would have no voice-overs at all.
  if (!updateSuccesful) return;
  // The clips already loaded go on playing until the next start or change of language brings the new ones.
  if (const std::optional<std::string> file = GetCurVoicesBundleFilePath(); file && FileExists(*file)) {
    std::string error;
    if (!DeleteFile(*file, &error)) Log::Warning("VOICE " + error);
  }
  Prefs::SetInt(kNeedToDownload, 1);
  Prefs::Save();
}

float VoicesCtrl::PlayVoice(const ClipList* voicesList) {
  if (!voicesList || voicesList->empty()) return 0;
  const auto& clip = (*voicesList)[static_cast<size_t>(random.Range(0, static_cast<int>(voicesList->size())))];
  if (!clip) return 0;
  if (SoundSource* source = audioSource.Get()) {
    source->clip = clip;
    source->PlayOneShot(clip);
  }
  return clip->LengthSeconds();
}

void VoicesCtrl::Play(const ClipList* list) {
  if (!VoicesHolder::Instance) return;
  const float length = PlayVoice(list);
  onPlayVoiceStarted.Raise(length);
  StartRoutine(RaisePlayFinished(length));
}

Routine VoicesCtrl::RaisePlayFinished(float seconds) {
  co_await Seconds{seconds};
  onPlayVoiceFinished.Raise();
}

void VoicesCtrl::PlayList(ClipList VoiceClips::*list) {
  if (VoicesHolder* holder = VoicesHolder::Instance.Get()) Play(&(holder->*list));
}

void VoicesCtrl::PlayCorrectAnswerVoice() { PlayList(&VoiceClips::correctAnswerVoices); }
void VoicesCtrl::PlayWrongAnswerVoice() { PlayList(&VoiceClips::wrongAnswerVoices); }
void VoicesCtrl::PlayScorredPerfectVoice() { PlayList(&VoiceClips::scorredPerfectVoices); }
void VoicesCtrl::PlayScorredOkayVoice() { PlayList(&VoiceClips::scorredOkayVoices); }
void VoicesCtrl::PlayScorredBadlyVoice() { PlayList(&VoiceClips::scorredBadlyVoices); }
void VoicesCtrl::PlayCorrectAnswerAfterSeveralWrongVoice() {
  PlayList(&VoiceClips::correctAnswerAfterSeveralWrongVoices);
}
void VoicesCtrl::PlayStartGameVoice() { PlayList(&VoiceClips::startGameVoices); }

std::string VoicesCtrl::GetDownloadVoicesStorageURL() const {
  const UpdateDataParser* parser = UpdateDataParser::Instance.Get();
  if (!parser || !parser->campaignsUpdateData) return "";
  const std::string selected = Prefs::GetString("SelectedCampaignPrefs");
  for (const CampaignData& campaign : parser->campaignsUpdateData->campaigns)
    if (campaign.name == selected) return campaign.voicesBundleLink;
  return "";
}

std::optional<std::string> VoicesCtrl::GetCurVoicesBundleFolderPath() const {
  const std::string language = Prefs::GetString(kCurrentLanguage);
  if (!IsSafePathComponent(language)) return std::nullopt;
  return voicesBundlesStorageFolderPath + language + "/";
}

std::string VoicesCtrl::GetDefaultVoicesBundleFolderPath() const {
  return voicesBundlesStorageFolderPath + kFallbackLanguage + "/";
}

std::optional<std::string> VoicesCtrl::GetCurVoicesBundleFilePath() const {
  std::optional<std::string> folder = GetCurVoicesBundleFolderPath();
  if (!folder) return std::nullopt;
  return *folder + voicesBundleFileName;
}

std::string VoicesCtrl::GetDefaultVoicesBundleFilePath() const {
  return GetDefaultVoicesBundleFolderPath() + voicesBundleFileName;
}

}  // namespace flickwell::content
