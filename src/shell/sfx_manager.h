#pragma once

#include <memory>
#include <vector>

#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/sound_source.h"
#include "platform/ui/graphic.h"

namespace flickwell::shell {

// The one sound service: background music, short effects, the player's music switches, and
// lowering everything else while the voice chat is open.
class SFXManager : public Component {
 public:
  enum class SoundTrack {
    QuizBG = 0,
    BonusGameBG = 1,
    RegistrationBtn = 2,
    ImageScan = 3,
    CorrectAns = 4,
    WrongAns = 5,
    Multiplier = 6,
    DefaultBtn = 7
  };

  struct AudioSourcesToMuteOnVoiceChat {
    Ref<SoundSource> audioSource;
    float initVolume = 1;
  };

  static inline LiveInstance<SFXManager> Instance;

  std::shared_ptr<const SoundClip> quizbgSFX, bonusbgSFX, scanSFX, wrongAnsSFX, multiplierSFX, correctAnsSFX,
      defaultBtnSFX, registerBtnSFX;
  Ref<SoundSource> gameWinAudio, bgAudioSource, voicesAudioSource, btnsAudioSource;
  std::vector<AudioSourcesToMuteOnVoiceChat> audioSourcesToMuteOnVoiceChat;
  Ref<ui::Image> bgMusicChangeBtn_Ingame, bgMusicChangeBtn_Registratn;
  Sprite musicOnSprite, musicOffSprite;

  void PlayBGSFX(SoundTrack soundType);
  void PlayOneShotSound(SoundTrack oneShotSoundType, bool isBGSFX);
  void StopAudio();
  void ChangeBGPlayStatus();
  void BgMusicAudioSourceActivationBtn();
  void EnableBgMusicAudioSource(bool active);
  void ActivateMusicBtn(bool val);
  // While the voice chat has its microphone or speaker open, music stops and the rest is lowered.
  void ChangeBackgroundMusicOnOff(bool state);

 protected:
  void Wake() override;
  void Begin() override;
};

}  // namespace flickwell::shell
