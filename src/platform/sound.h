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
