/*
 * Plays music through bgAudioSource and short effects through btnsAudioSource or, on request, the
 * music source. Two stored switches act on the music separately: CanPlayBG sets its mute flag,
 * BgMusicAudioSourceActive enables or disables the source. Begin restores both, starts the quiz
 * music and records the volumes of the other sources, which ChangeBackgroundMusicOnOff later
 * lowers and restores.
 */
#include "shell/sfx_manager.h"

#include "platform/log.h"
#include "platform/prefs.h"

namespace flickwell::shell {

namespace {
// Voice chat lowers the other sounds to this share of their own volume.
constexpr float kDuckedShare = 0.2f;
constexpr float kBonusMusicVolume = 0.08f;
}  // namespace

void SFXManager::Wake() {
  // A second manager removes its own object and leaves Instance with the first.
  if (Instance && Instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
}

void SFXManager::Begin() {
  if (Prefs::GetInt("PlayedFirstTime") == 0) {
    Prefs::SetInt("PlayedFirstTime", 1);
    // The toggle turns a CanPlayBG of 0 into 1, so it has to run before the mute flag is read from
    // that setting below.
    ChangeBGPlayStatus();
  }
  if (bgAudioSource) bgAudioSource->mute = Prefs::GetInt("CanPlayBG") != 1;
  // The music source's switch is kept between runs, so a player who turned it off finds it off.
  if (Prefs::HasKey("BgMusicAudioSourceActive"))
    EnableBgMusicAudioSource(Prefs::GetInt("BgMusicAudioSourceActive") == 1);
  PlayBGSFX(SoundTrack::QuizBG);
  // Volumes are recorded as they stand now; a source created later is not in the list and keeps
  // its volume during voice chat.
  audioSourcesToMuteOnVoiceChat.clear();
  for (SoundSource* source : GetDevice().FindComponents<SoundSource>())
    if (source != bgAudioSource.Get())
      audioSourcesToMuteOnVoiceChat.push_back({source->Self<SoundSource>(), source->volume});
}

void SFXManager::StopAudio() {
  SoundSource* music = bgAudioSource.Get();
  if (!music || !music->clip) return;
  if (music->IsPlaying()) music->Stop();
  // Without a clip, EnableBgMusicAudioSource has nothing to resume.
  music->clip = nullptr;
}

void SFXManager::PlayBGSFX(SoundTrack soundType) {
  StopAudio();
  SoundSource* music = bgAudioSource.Get();
  if (!music) return;
  if (soundType == SoundTrack::QuizBG) {
    music->clip = quizbgSFX;
    music->volume = 1.0f;
  } else if (soundType == SoundTrack::BonusGameBG) {
    music->clip = bonusbgSFX;
    music->volume = kBonusMusicVolume;
  } else {
    // Any other track gets the quiz music at the source's present volume, for instance 0.08 after
    // the bonus game.
    music->clip = quizbgSFX;
  }
  music->Play();
  // This only ever mutes: music already muted for voice chat stays muted when the track changes.
  if (Prefs::GetInt("CanPlayBG") == 0) music->mute = true;
}

void SFXManager::PlayOneShotSound(SoundTrack oneShotSoundType, bool isBGSFX) {
  std::shared_ptr<const SoundClip> clip;
  switch (oneShotSoundType) {
    case SoundTrack::RegistrationBtn:
      clip = registerBtnSFX;
      break;
    case SoundTrack::ImageScan:
      clip = scanSFX;
      break;
    case SoundTrack::CorrectAns:
      clip = correctAnsSFX;
      break;
    case SoundTrack::WrongAns:
      clip = wrongAnsSFX;
      break;
    case SoundTrack::Multiplier:
      clip = multiplierSFX;
      break;
    case SoundTrack::DefaultBtn:
      clip = defaultBtnSFX;
      break;
    default:
      // The two music tracks have no effect clip, so they end at the check below.
      break;
  }
  if (!clip) return;
  SoundSource* source = isBGSFX ? bgAudioSource.Get() : btnsAudioSource.Get();
  if (source) source->PlayOneShot(clip);
}

void SFXManager::ChangeBGPlayStatus() {
  // The mute flag is the opposite of the stored value; a value other than 0 or 1 changes neither.
  int canPlay = Prefs::GetInt("CanPlayBG");
  if (canPlay == 1) {
    if (bgAudioSource) bgAudioSource->mute = true;
    Prefs::SetInt("CanPlayBG", 0);
  } else if (canPlay == 0) {
    Prefs::SetInt("CanPlayBG", 1);
    if (bgAudioSource) bgAudioSource->mute = false;
  }
  Prefs::Save();
}

void SFXManager::BgMusicAudioSourceActivationBtn() {
  // A missing setting counts as on, so the first press stores 0 and switches the music off.
  if (!Prefs::HasKey("BgMusicAudioSourceActive")) Prefs::SetInt("BgMusicAudioSourceActive", 1);
  int active = Prefs::GetInt("BgMusicAudioSourceActive") == 1 ? 0 : 1;
  Prefs::SetInt("BgMusicAudioSourceActive", active);
  Prefs::Save();
  EnableBgMusicAudioSource(active == 1);
}

// Stores nothing itself, which lets Begin use it to apply the saved switch without changing it.
void SFXManager::EnableBgMusicAudioSource(bool active) {
  if (bgAudioSource) bgAudioSource->SetEnabled(active);
  for (auto& button : {bgMusicChangeBtn_Ingame, bgMusicChangeBtn_Registratn})
    if (button) button->sprite = active ? musicOnSprite : musicOffSprite;
  // A music source switched back on takes up its tune again.
  if (active && bgAudioSource && bgAudioSource->clip && !bgAudioSource->IsPlaying()) bgAudioSource->Play();
}

void SFXManager::ActivateMusicBtn(bool val) {
  if (!bgMusicChangeBtn_Ingame) return;
  // Switches the button's parent, so whatever else sits under that node appears and disappears
  // with it.
  if (Node* parent = bgMusicChangeBtn_Ingame->GetNode().Parent()) parent->SetActive(val);
}

void SFXManager::ChangeBackgroundMusicOnOff(bool state) {
  Log::Info("ChangeBackgroundMusicOnOff " + std::string(state ? "True" : "False"));
  if (!state) {
    if (bgAudioSource) bgAudioSource->mute = true;
    if (voicesAudioSource) voicesAudioSource->mute = true;
  } else {
    if (voicesAudioSource) voicesAudioSource->mute = false;
    // Closing the chat must not override the player's own choice, so the music returns only if
    // CanPlayBG is 1.
    if (bgAudioSource && Prefs::GetInt("CanPlayBG") == 1) bgAudioSource->mute = false;
  }
  // Scaling from initVolume keeps repeated calls from compounding: 0.5 drops to 0.1 however often
  // the chat opens, then returns to 0.5.
  for (auto& gathered : audioSourcesToMuteOnVoiceChat)
    if (gathered.audioSource)
      gathered.audioSource->volume = state ? gathered.initVolume : kDuckedShare * gathered.initVolume;
}

}  // namespace flickwell::shell
