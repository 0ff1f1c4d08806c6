#pragma once

#include <memory>
#include <vector>

#include "platform/sound.h"

struct SpeexResamplerState_;

namespace flickwell::inline platform {

// Mono sound at any rate to SoundClip::kMixRate, as it arrives in pieces of any size: a microphone that
// can't be opened at the mixing rate goes through one. SpeexDSP's resampler does the work, so what lies
// above the new rate's reach is filtered out rather than folded back into the speech. A change of rate
// starts afresh.
class RateConverter {
 public:
  RateConverter();
  ~RateConverter();
  RateConverter(const RateConverter&) = delete;
  RateConverter& operator=(const RateConverter&) = delete;

  void Convert(const float* samples, int count, int rate, std::vector<float>& out);
  void Reset();

 private:
  struct Release {
    void operator()(SpeexResamplerState_* state) const;
  };

  int rate = 0;
  std::unique_ptr<SpeexResamplerState_, Release> resampler;
};

}  // namespace flickwell::inline platform
