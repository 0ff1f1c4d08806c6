#pragma once

#include <cstdint>
#include <vector>

#include "platform/sound.h"

namespace flickwell::inline platform {

// Mono sound at any rate to SoundClip::kMixRate, as it arrives in pieces of any size: a microphone that
// can't be opened at the mixing rate goes through one. Going up it draws straight lines between the
// samples; going down each sample is the mean of the span it stands for, so what lies above the new
// rate's reach is not folded back into the speech. A change of rate starts afresh.
class RateConverter {
 public:
  void Convert(const float* samples, int count, int rate, std::vector<float>& out);
  void Reset();

 private:
  void Up(const float* samples, int count, std::vector<float>& out);
  void Down(const float* samples, int count, std::vector<float>& out);

  int rate = 0;
  double step = 1;  // input samples per output sample
  // Going up: the last sample of the piece before, and where the next output stands from it, in
  // 1/kMixRate of an input sample.
  bool hasLast = false;
  float last = 0;
  int64_t at = 0;
  // Going down: what the output sample under way has gathered, and how much of its span is still to come.
  double sum = 0;
  double missing = 0;
};

}  // namespace flickwell::inline platform
