#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound.h"

namespace flickwell::inline platform {

// Sound made at the moment the mixer asks for it, such as a player heard over the network: the
// mixer's pace is its clock.
class PulledSound {
 public:
  virtual ~PulledSound() = default;
  // Writes the next `frames` mono samples at SoundClip::kMixRate; false once it has ended.
  virtual bool Pull(float* mono, int frames) = 0;
};

// Voices that play clips, mixed into interleaved stereo at SoundClip::kMixRate. It holds no clock
// of its own: time moves only as frames are mixed or skipped, so the owner decides what "now" is.
class Mixer {
 public:
  using VoiceId = uint64_t;  // 0 names no voice

  struct VoiceSettings {
    float volume = 1;  // 0 to 1
    bool mute = false;
    bool loop = false;
  };

  // A clip without samples makes no voice.
  VoiceId Start(std::shared_ptr<const SoundClip> clip, VoiceSettings settings);
  // A voice that plays a stream as it arrives; it ends once the stream is finished and played out.
  VoiceId StartStream(std::shared_ptr<SoundStream> stream, VoiceSettings settings);
  // A voice lasts until it is stopped or, when not looping, until its clip has played through.
  bool Has(VoiceId voice) const { return Find(voice) != nullptr; }
  void Change(VoiceId voice, VoiceSettings settings);
  void SetPaused(VoiceId voice, bool paused);
  bool Paused(VoiceId voice) const;
  // Frames of the clip (or stream) played so far, or 0 for a voice that is gone.
  int64_t Position(VoiceId voice) const;
  void Stop(VoiceId voice);
  void StopAll() {
    voices.clear();
    pulled.clear();
  }
  size_t VoiceCount() const { return voices.size() + pulled.size(); }

  // Pulled sound plays, centred, until it ends or is stopped; it shares an id space with the voices.
  VoiceId StartPulled(std::shared_ptr<PulledSound> sound, float volume = 1);
  void StopPulled(VoiceId sound);
  bool HasPulled(VoiceId sound) const;

  // Appends the next `frames` stereo frames to `out`.
  void Mix(int frames, std::vector<float>& out);
  // Moves time on as Mix would, without making sound: for a device that has no output.
  void Skip(int64_t frames);

  float volume = 1;  // over every voice

  // Loud peaks are bent towards ±1 rather than cut off; everything quieter passes unchanged.
  static float SoftClip(float sample);
  static constexpr float kSoftClipKnee = 0.75f;

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const SoundClip> clip;  // null for a stream
    VoiceSettings settings;
    bool paused = false;
    int64_t position = 0;
    std::shared_ptr<SoundStream> stream;
  };
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  // Moves the voice on by `frames`, calling `play(outputFrame, clipFrame, count)` for each run
  // of clip frames;
  // false once the voice has ended.
  template <class Play>
  static bool Advance(Voice& voice, int64_t frames, Play&& play);
  // The same for a stream: plays what has arrived, up to `frames`; false once it has ended.
  static bool AdvanceStream(Voice& voice, int64_t frames, float gain, float* mix);

  struct Pulled {
    VoiceId id;
    std::shared_ptr<PulledSound> source;
    float volume;
  };
  // Pulls every pulled sound for `frames`, adding it into `mix` (stereo) when that is not null.
  void PullAll(int64_t frames, float* mix);

  std::vector<Voice> voices;
  std::vector<Pulled> pulled;
  std::vector<float> pullScratch;
  VoiceId lastId = 0;
};

}  // namespace flickwell::inline platform
