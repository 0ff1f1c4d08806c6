#include "platform/sound/rate_converter.h"

#include <algorithm>
#include <cstdint>

namespace flickwell::inline platform {

void RateConverter::Reset() {
  rate = 0;
  hasLast = false;
  last = 0;
  at = 0;
  sum = missing = 0;
}

void RateConverter::Convert(const float* samples, int count, int sampleRate, std::vector<float>& out) {
  if (count <= 0 || sampleRate <= 0) return;
  if (sampleRate != rate) {
    Reset();
    rate = sampleRate;
    step = static_cast<double>(rate) / SoundClip::kMixRate;
    missing = step;
  }
  if (rate == SoundClip::kMixRate)
    out.insert(out.end(), samples, samples + count);
  else if (rate < SoundClip::kMixRate)
    Up(samples, count, out);
  else
    Down(samples, count, out);
}

void RateConverter::Up(const float* samples, int count, std::vector<float>& out) {
  // Positions in 1/kMixRate of an input sample, counted from the sample before this piece when there was
  // one, so that no rounding builds up however the sound is cut.
  constexpr int64_t kWhole = SoundClip::kMixRate;
  const int shift = hasLast ? 1 : 0;
  auto sample = [&](int64_t index) { return index < shift ? last : samples[index - shift]; };
  const int64_t size = count + shift;
  int64_t position = at;
  for (int64_t before = position / kWhole; before + 1 < size; before = position / kWhole) {
    const float blend = static_cast<float>(position % kWhole) / kWhole;
    const float a = sample(before), b = sample(before + 1);
    out.push_back(a + (b - a) * blend);
    position += rate;
  }
  last = samples[count - 1];
  hasLast = true;
  at = position - (size - 1) * kWhole;
}

void RateConverter::Down(const float* samples, int count, std::vector<float>& out) {
  for (int index = 0; index < count; ++index) {
    double left = 1;  // of this sample's weight
    while (left > 0) {
      const double taken = std::min(left, missing);
      sum += samples[index] * taken;
      left -= taken;
      missing -= taken;
      if (missing <= 1e-9) {
        out.push_back(static_cast<float>(sum / step));
        sum = 0;
        missing = step;
      }
    }
  }
}

}  // namespace flickwell::inline platform
