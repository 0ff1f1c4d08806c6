#include "platform/sound/rate_converter.h"

#include <speex/speex_resampler.h>

#include <cstdint>

namespace flickwell::inline platform {
namespace {

// Speech from a microphone: the resampler's grade for voice calls, 24 samples of the input late.
constexpr int kQuality = SPEEX_RESAMPLER_QUALITY_VOIP;

}  // namespace

void RateConverter::Release::operator()(SpeexResamplerState_* state) const { speex_resampler_destroy(state); }

RateConverter::RateConverter() = default;
RateConverter::~RateConverter() = default;

void RateConverter::Reset() {
  rate = 0;
  resampler.reset();
}

void RateConverter::Convert(const float* samples, int count, int sampleRate, std::vector<float>& out) {
  if (count <= 0 || sampleRate <= 0) return;
  if (sampleRate != rate) {
    Reset();
    rate = sampleRate;
    if (rate != SoundClip::kMixRate) {
      int error = 0;
      resampler.reset(speex_resampler_init(1, static_cast<spx_uint32_t>(rate), SoundClip::kMixRate, kQuality, &error));
      // What the filter holds back at the start is silence, not sound: leave it out.
      if (resampler) speex_resampler_skip_zeros(resampler.get());
    }
  }
  if (rate == SoundClip::kMixRate) {
    out.insert(out.end(), samples, samples + count);
    return;
  }
  if (!resampler) return;  // a rate the resampler refused
  const int64_t room = static_cast<int64_t>(count) * SoundClip::kMixRate / rate + 16;
  while (count > 0) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(room));
    spx_uint32_t taken = static_cast<spx_uint32_t>(count), made = static_cast<spx_uint32_t>(room);
    speex_resampler_process_float(resampler.get(), 0, samples, &taken, out.data() + at, &made);
    out.resize(at + made);
    if (taken == 0 && made == 0) break;
    samples += taken;
    count -= static_cast<int>(taken);
  }
}

}  // namespace flickwell::inline platform
