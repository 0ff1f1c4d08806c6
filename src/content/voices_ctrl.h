#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "content/voice_clips.h"
#include "platform/bundle.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sound_source.h"
#include "quiz/answer_streaks.h"

namespace flickwell::content {

// The voice-overs: keeps the bundle of the selected language in the data folder, "VoicesStorage/<code>/voices",
// downloads it from the web API when a finished content update or a change of language asks for it (falling
// back to English), loads it into the VoicesHolder, and speaks a clip that fits each answer of the local
// player.
class VoicesCtrl : public Component {
 public:
  static inline LiveInstance<VoicesCtrl> Instance;  // the newest wins
  // The length in seconds of the clip just started, 0 when there was none.
  using PlayVoiceStarted = Event<float>::Handler;  // with the clip's length in seconds
  using PlayVoiceFinished = Event<>::Handler;
  static inline const Event<float> onPlayVoiceStarted;
  // That many seconds later.
  static inline const Event<> onPlayVoiceFinished;

  Ref<SoundSource> audioSource;                 // the sound's voice source, which the voice chat ducks
  std::string voicesBundlesStorageFolderPath;   // the data folder and "/VoicesStorage/"
  std::shared_ptr<ContentBundle> voicesBundle;  // the bundle opened last, until its clips are taken out
  std::string voicesBundleFileName = "voices";
  Random random{std::random_device{}()};  // tests give it a seed

  void OnAnswerStateChanged(quiz::AnswersStatOngoingStates newState, int numAnswersInRow);
  void UpdateVoicesOnLangChanged(std::string newLang);
  void VoicesDownloadDemandAfterCampaignUpdate(bool updateSuccesful, std::string resultCampaignJson);

  // Five seconds after it starts, downloads the bundle of the selected language when one is asked for.
  // The language argument is not read: the stored selection decides.
  Routine DownloadVoicesBundle(std::string language);
  // The current language's bundle, else the English one, else nothing (logged).
  void LoadVoicesBundleFromLocalStorage();
  // One bundle file: its clips replace the live holder's. A file that is missing or no bundle changes nothing.
  Routine LoadVoicesBundleFromLocalStorage(std::string filePath);

  // Plays a random clip of the list over whatever the source plays and gives its length; 0 for none.
  float PlayVoice(const ClipList* voicesList);
  void PlayCorrectAnswerVoice();
  void PlayWrongAnswerVoice();
  void PlayScorredPerfectVoice();
  void PlayScorredOkayVoice();
  void PlayScorredBadlyVoice();
  void PlayCorrectAnswerAfterSeveralWrongVoice();
  void PlayStartGameVoice();

  // The selected campaign's own bundle link, or empty; downloads use the fixed address all the same.
  std::string GetDownloadVoicesStorageURL() const;

  // Folders end with "/". None when the stored language can't be one folder name: its bundle is missing.
  std::optional<std::string> GetCurVoicesBundleFolderPath() const;
  std::string GetDefaultVoicesBundleFolderPath() const;
  std::optional<std::string> GetCurVoicesBundleFilePath() const;
  std::string GetDefaultVoicesBundleFilePath() const;

  // Where the web API keeps a language's bundle.
  static std::string VoicesBundleAddress(const std::string& apiBase, const std::string& language);
  // Whether the file is a voice-over bundle with at least one clip, so that it may replace a stored one.
  static bool IsVoicesBundle(const std::string& path, std::string* error);

 protected:
  void Wake() override;
  void Begin() override;

 private:
  // The stored settings of the voice-overs, and the language every bundle falls back to.
  static constexpr const char* kNeedToDownload = "NeedToDownloadVoices";
  static constexpr const char* kCurrentLanguage = "CurVoicesBundleLang";
  static constexpr const char* kFallbackLanguage = "en";

  Routine StartUp();
  // At the start: the stored selection's language is the one to speak, whatever was in use before.
  void FollowSelectedLanguage();
  Routine RaisePlayFinished(float seconds);
  void Play(const ClipList* list);
  void PlayList(ClipList VoiceClips::*list);
  // Writes a downloaded bundle as `target` when it is one; false, with the old file kept, when it isn't.
  bool StoreBundle(const std::string& folder, const std::string& target, BytesView body);
};

}  // namespace flickwell::content
