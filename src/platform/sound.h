#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace flickwell::inline platform {

// Decoded sound, mono or stereo floats at kMixRate.
struct SoundClip {
  static constexpr int kMixRate = 48000;
  std::string name;
  int channels = 1;
  std::vector<float> samples;  // interleaved

  float LengthSeconds() const { return channels ? static_cast<float>(samples.size()) / channels / kMixRate : 0; }
};

// Sound that arrives while it plays, such as a video's: interleaved stereo at SoundClip::kMixRate. The
// feeder adds to it and the mixer takes from it, both on the main thread. When it runs dry before it is
// finished, the mixer plays silence and its position stands still, so a clock read from it waits too.
class SoundStream {
 public:
  void Add(const float* stereoFrames, int frames);
  // Nothing more will be added: once the queued frames are played the voice ends.
  void Finish() { finished = true; }
  bool Finished() const { return finished; }
  int QueuedFrames() const { return static_cast<int>((samples.size() - read) / 2); }
  // Up to `frames` stereo frames, moved on past them; gives the number taken.
  int Take(int frames, float* out);
  int Drop(int frames);

 private:
  std::vector<float> samples;
  size_t read = 0;  // samples already played, dropped now and then from the front
  bool finished = false;
};

// A WAV file (8, 16 or 32-bit PCM or 32-bit float, any rate: resampled) as a clip, or nothing.
std::optional<SoundClip> DecodeWav(BytesView bytes, std::string name, std::string* error = nullptr);
// An Ogg Opus file, mono or stereo, as a clip, or nothing. Speech at 16 kbit/s is a tenth of its WAV.
std::optional<SoundClip> DecodeOggOpus(BytesView bytes, std::string name, std::string* error = nullptr);
// WAV or Ogg Opus, told apart by their first bytes, whatever the name says.
std::optional<SoundClip> DecodeSound(BytesView bytes, std::string name, std::string* error = nullptr);

// Where mixed sound goes. A device without one runs silent.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Interleaved stereo frames at SoundClip::kMixRate waiting to be heard.
  virtual int QueuedFrames() const = 0;
  virtual void Queue(const std::vector<float>& stereoFrames) = 0;
};

}  // namespace flickwell::inline platform
