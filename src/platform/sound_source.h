#pragma once

#include "platform/capture.h"

#include <memory>
#include <vector>

#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/sound/mixer.h"

namespace flickwell::inline platform {

class SoundSource;

// The sound of one device: it mixes the device's sources after every frame and keeps the output
// fed kLeadSeconds ahead. Without an output, or while the listener is silent, time still moves
// on with the device's real time, so sounds end when they would have ended aloud.
//
// The app makes one per device, before the device's scenes load, and keeps it as long as the
// device; sound sources find it with Of().
class SoundSystem : public DeviceSystem {
 public:
  SoundSystem(Device& device, SoundOutput* output);
  ~SoundSystem() override;
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // The device's sound system, or null when it has none.
  static SoundSystem* Of(Device& device);

  // Over everything the device plays, 0 to 1.
  float listenerVolume = 1;

  Mixer& GetMixer() { return mixer; }
  // The device's microphone, or null when it has none.
  SoundCapture* Capture() const { return capture; }
  void SetCapture(SoundCapture* microphone) { capture = microphone; }
  // Mixed frames that the output has not played yet: what is mixed now is heard this much later.
  int QueuedOutputFrames() const { return output ? output->QueuedFrames() : 0; }
  void AfterFrame() override;

  // Enough queued sound to ride out a slow frame, little enough that a press is heard at once.
  static constexpr float kLeadSeconds = 0.06f;
  static constexpr float kMaxLeadSeconds = 0.25f;

 private:
  friend class SoundSource;
  void Track(SoundSource& source);

  Device& device;
  SoundOutput* output;
  SoundCapture* capture = nullptr;
  Mixer mixer;
  std::vector<Ref<SoundSource>> sources;
  std::vector<float> buffer;
  double unplayedFrames = 0;  // of real time, when nothing is heard
};

// Plays clips on an object. Its own clip plays, pauses and stops through the calls below; any
// number of one-shots play over it and end by themselves. Pause and Stop leave the one-shots
// playing, since an effect cut off halfway sounds broken; disabling the component, hiding its
// object or destroying it silences everything.
class SoundSource : public Component {
 public:
  std::shared_ptr<const SoundClip> clip;  // giving another clip stops the one playing
  float volume = 1;                       // 0 to 1; one-shots are scaled by it too
  bool mute = false;                      // silent, but time goes on
  bool loop = false;
  bool playWhenShown = false;

  // From the start, also when already playing. Nothing happens while the component is inactive.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  void PlayOneShot(std::shared_ptr<const SoundClip> oneShot, float volumeScale = 1);

  // The source's own clip: false while paused, once stopped and once it has played through.
  bool IsPlaying() const;
  // Seconds into the source's own clip; 0 when it does not play.
  float Time() const;

 protected:
  void Shown() override;
  void Hidden() override;
  void Destroyed() override;

 private:
  friend class SoundSystem;
  struct OneShot {
    Mixer::VoiceId voice;
    float volumeScale;
  };
  Mixer* FindMixer() const;
  void Silence();
  // Passes the fields on to the voices; false once nothing of this source plays.
  bool Sync(Mixer& mixer);

  Mixer::VoiceId voice = 0;
  std::shared_ptr<const SoundClip> playing;
  std::vector<OneShot> oneShots;
};

}  // namespace flickwell::inline platform
