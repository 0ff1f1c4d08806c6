/*
 * Turns WAV bytes into a clip at the mixing rate. DecodeWav walks the chunks for the format and
 * the first sound data, checks both, then reads each sample through ReadSample and interpolates
 * when the rates differ. `samples` points into the caller's bytes, so the sound isn't copied
 * before the clip is filled. A file with a good format but no whole frame gives an empty clip, not
 * an error.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/sound.h"

namespace flickwell::inline platform {
namespace {

// Longer sounds than this are refused: at the mixing rate they would take hundreds of megabytes.
constexpr int64_t kMaxClipSeconds = 600;
constexpr uint32_t kMinSampleRateHz = 1000;
constexpr uint32_t kMaxSampleRateHz = 384000;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

std::nullopt_t Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

uint16_t Read16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
// The casts come before the shifts because a byte of 128 or more, shifted by 24, wouldn't fit a
// signed int.
uint32_t Read32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

struct Format {
  uint16_t encoding = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t frameBytes = 0;
  uint16_t bits = 0;
};

// PCM is divided by the size of its lowest value, which therefore gives -1. 8-bit samples are
// unsigned around 128: 0 gives -1, 128 gives 0 and 255 about 0.992. The caller must have checked
// the width, since any other one lands in the last case and reads four bytes.
float ReadSample(const unsigned char* at, const Format& format) {
  switch (format.bits) {
    case 8:
      return (at[0] - 128) / 128.f;
    case 16:
      return static_cast<int16_t>(Read16(at)) / 32768.f;
    case 24: {
      int32_t value = at[0] | at[1] << 8 | at[2] << 16;
      // Restores the sign: the bytes FF FF FF make 16777215, and less 16777216 that is -1.
      if (value & 0x800000) value -= 0x1000000;
      return static_cast<float>(value) / 8388608.f;
    }
    default: {
      uint32_t raw = Read32(at);
      if (format.encoding == kFormatPcm) return static_cast<float>(static_cast<int32_t>(raw) / 2147483648.0);
      float value;
      std::memcpy(&value, &raw, sizeof value);
      // A broken float file must not put infinities into the mix.
      return std::isfinite(value) ? std::clamp(value, -1.f, 1.f) : 0.f;
    }
  }
}

}  // namespace

std::optional<SoundClip> DecodeWav(BytesView bytes, std::string name, std::string* error) {
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return Fail(error, "not a WAV file");

  std::optional<Format> format;
  const unsigned char* samples = nullptr;
  size_t sampleBytes = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const unsigned char* chunk = data + at;
    size_t length = Read32(chunk + 4);
    // The loop's condition has made sure that the 8 header bytes are there, so this can't wrap.
    size_t available = size - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || available < 16) return Fail(error, "WAV format chunk is cut short");
      const unsigned char* body = chunk + 8;
      format = Format{Read16(body), Read16(body + 2), Read32(body + 4), Read16(body + 12), Read16(body + 14)};
      if (format->encoding == kFormatExtensible) {
        // The real encoding is the first two bytes of the sub-format's identifier.
        if (length < 40 || available < 40) return Fail(error, "WAV format chunk is cut short");
        format->encoding = Read16(body + 24);
      }
    } else if (std::memcmp(chunk, "data", 4) == 0 && !samples) {
      // Writers that stream often leave the length too large, or at its maximum: what is there plays.
      samples = chunk + 8;
      sampleBytes = std::min(length, available);
    }
    // A chunk that reaches the end of the bytes, or claims to pass it, is the last one, so a wrong
    // length is not followed.
    if (length >= available) break;
    // Chunks are padded to an even length: a length of 5 moves on by 8 + 5 + 1 = 14. As length is
    // less than available here, the padding byte can't take `at` past `size`.
    at += 8 + length + (length & 1);
  }
  if (!format) return Fail(error, "WAV file without a format chunk");
  if (!samples) return Fail(error, "WAV file without sound data");

  bool pcm = format->encoding == kFormatPcm &&
             (format->bits == 8 || format->bits == 16 || format->bits == 24 || format->bits == 32);
  bool floats = format->encoding == kFormatFloat && format->bits == 32;
  if (!pcm && !floats)
    return Fail(error, "WAV encoding " + std::to_string(format->encoding) + " with " + std::to_string(format->bits) +
                           "-bit samples is not supported");
  if (format->channels != 1 && format->channels != 2)
    return Fail(error, "WAV with " + std::to_string(format->channels) + " channels; only mono and stereo play");
  if (format->rate < kMinSampleRateHz || format->rate > kMaxSampleRateHz)
    return Fail(error, "WAV sample rate " + std::to_string(format->rate) + " Hz is out of range");
  size_t sampleSize = format->bits / 8u;
  // The header's frame size is the stride, raised to what the samples need: 16-bit stereo with 0
  // in the header gets 4. This keeps the division below from dividing by zero and the reads of a
  // frame inside that frame.
  size_t frameBytes = std::max<size_t>(format->frameBytes, sampleSize * format->channels);
  // An incomplete frame at the end is dropped.
  int64_t frames = static_cast<int64_t>(sampleBytes / frameBytes);
  // Rounded up: 100 frames at 44100 Hz are 108.8 at the mixing rate and become 109.
  int64_t mixedFrames = (frames * SoundClip::kMixRate + format->rate - 1) / format->rate;
  if (mixedFrames > kMaxClipSeconds * SoundClip::kMixRate)
    return Fail(error, "WAV longer than " + std::to_string(kMaxClipSeconds) + " seconds");

  SoundClip clip;
  clip.name = std::move(name);
  clip.channels = format->channels;
  int channels = format->channels;
  auto sampleAt = [&](int64_t frame, int channel) {
    return ReadSample(samples + frame * frameBytes + channel * sampleSize, *format);
  };
  clip.samples.resize(static_cast<size_t>(mixedFrames) * channels);
  if (format->rate == SoundClip::kMixRate) {
    for (int64_t frame = 0; frame < frames; ++frame)
      for (int channel = 0; channel < channels; ++channel)
        clip.samples[frame * channels + channel] = sampleAt(frame, channel);
    return clip;
  }
  // Straight lines between the source samples: cheap, and short effects and speech sound right.
  for (int64_t out = 0; out < mixedFrames; ++out) {
    // The place in the source is worked out in whole numbers from `out`, so no error adds up. At
    // 24000 Hz, output frame 3 gives 72000: source frame 1 with 24000 left over, a blend halfway
    // to frame 2.
    int64_t scaled = out * format->rate;
    int64_t before = scaled / SoundClip::kMixRate;
    // The last source frame has no successor and is blended with itself.
    int64_t after = std::min(before + 1, frames - 1);
    float blend = static_cast<float>(scaled % SoundClip::kMixRate) / SoundClip::kMixRate;
    for (int channel = 0; channel < channels; ++channel) {
      float a = sampleAt(before, channel), b = sampleAt(after, channel);
      clip.samples[out * channels + channel] = a + (b - a) * blend;
    }
  }
  return clip;
}

}  // namespace flickwell::inline platform
