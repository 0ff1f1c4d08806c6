#include "platform/sound/rate_converter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace flickwell {
namespace {

std::vector<float> Tone(int rate, double hertz, double seconds) {
  std::vector<float> samples(static_cast<size_t>(rate * seconds));
  for (size_t at = 0; at < samples.size(); ++at)
    samples[at] = static_cast<float>(0.5 * std::sin(2 * M_PI * hertz * static_cast<double>(at) / rate));
  return samples;
}

// Cycles per second at the mixing rate, from the rising zero crossings.
double Pitch(const std::vector<float>& mono) {
  int rising = 0;
  for (size_t at = 1; at < mono.size(); ++at) rising += mono[at - 1] < 0 && mono[at] >= 0;
  return rising / (static_cast<double>(mono.size()) / SoundClip::kMixRate);
}

TEST(RateConverter, KeepsPitchAndLengthAtEveryRateWhateverThePieces) {
  for (int rate : {8000, 16000, 22050, 44100, 48000, 96000}) {
    SCOPED_TRACE(rate);
    const std::vector<float> tone = Tone(rate, 440, 1);
    RateConverter whole;
    std::vector<float> once;
    whole.Convert(tone.data(), static_cast<int>(tone.size()), rate, once);
    // Going up, the last sample's share waits for the next piece.
    EXPECT_NEAR(static_cast<double>(once.size()), SoundClip::kMixRate, SoundClip::kMixRate / rate + 1);
    EXPECT_NEAR(Pitch(once), 440, 3);
    float loudest = 0;
    for (float sample : once) loudest = std::max(loudest, std::fabs(sample));
    EXPECT_NEAR(loudest, 0.5, 0.03);

    // Pieces of uneven size, down to a single sample, give the same sound.
    RateConverter pieces;
    std::vector<float> piecewise;
    for (size_t at = 0, size = 1; at < tone.size(); at += size, size = size % 127 + 13)
      pieces.Convert(tone.data() + at, static_cast<int>(std::min(size, tone.size() - at)), rate, piecewise);
    ASSERT_EQ(piecewise.size(), once.size());
    for (size_t at = 0; at < once.size(); ++at) ASSERT_NEAR(piecewise[at], once[at], 1e-5) << at;
  }
}

TEST(RateConverter, TheMixingRatePassesUnchangedAndARateChangeStartsAfresh) {
  RateConverter converter;
  const float samples[] = {0.1f, -0.2f, 0.3f};
  std::vector<float> out;
  converter.Convert(samples, 3, SoundClip::kMixRate, out);
  EXPECT_EQ(out, (std::vector<float>{0.1f, -0.2f, 0.3f}));
  out.clear();
  converter.Convert(samples, 3, 96000, out);
  converter.Convert(samples, 0, 96000, out);
  converter.Convert(samples, 3, -5, out);
  ASSERT_EQ(out.size(), 1u);  // half of three samples; the half sample waits for the next piece
  EXPECT_FLOAT_EQ(out[0], -0.05f);
}

}  // namespace
}  // namespace flickwell
