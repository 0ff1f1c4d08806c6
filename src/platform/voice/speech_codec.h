#pragma once

#include <string>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

namespace flickwell::inline platform {

// Speech as the voice chat sends it: mono at 48 kHz in frames of 20 ms, about 32 kbit/s.
constexpr int kSpeechRate = 48000;
constexpr int kSpeechFrameSamples = 960;  // 20 ms
constexpr int kSpeechBitsPerSecond = 32000;

class SpeechEncoder {
 public:
  SpeechEncoder();
  ~SpeechEncoder();
  SpeechEncoder(const SpeechEncoder&) = delete;
  SpeechEncoder& operator=(const SpeechEncoder&) = delete;
  // One frame of kSpeechFrameSamples in, its packet out (empty on failure).
  std::string Encode(const float* frame);

 private:
  OpusEncoder* encoder = nullptr;
};

class SpeechDecoder {
 public:
  SpeechDecoder();
  ~SpeechDecoder();
  SpeechDecoder(const SpeechDecoder&) = delete;
  SpeechDecoder& operator=(const SpeechDecoder&) = delete;
  // One frame of kSpeechFrameSamples out. Without a packet (lost or late) the decoder makes up a
  // frame that carries the speech on; a broken packet gives silence.
  void Decode(const std::string* packet, float* frame);

 private:
  OpusDecoder* decoder = nullptr;
};

}  // namespace flickwell::inline platform
