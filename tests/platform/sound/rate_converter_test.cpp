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

// Samples at the mixing rate that the resampler's filter may hold back for the next piece: half its
// length, 24 samples of the input, which at 8 kHz is 3 ms.
constexpr size_t kHeldBack = SoundClip::kMixRate * 4 / 1000;

TEST(RateConverter, KeepsPitchAndLengthAtEveryRateWhateverThePieces) {
  for (int rate : {8000, 16000, 22050, 44100, 48000, 96000}) {
    SCOPED_TRACE(rate);
    const std::vector<float> tone = Tone(rate, 440, 1);
    RateConverter whole;
    std::vector<float> once;
    whole.Convert(tone.data(), static_cast<int>(tone.size()), rate, once);
    // The last few milliseconds stay in the resampler's filter, waiting for the next piece.
    EXPECT_NEAR(static_cast<double>(once.size()), SoundClip::kMixRate, static_cast<double>(kHeldBack));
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
  converter.Convert(samples, 0, 96000, out);
  converter.Convert(samples, 3, -5, out);
  EXPECT_TRUE(out.empty());

  // A second of a tone at 96 kHz, then the same at the mixing rate: the second passes unchanged, with
  // nothing of the first held back in it.
  const std::vector<float> high = Tone(96000, 440, 1), mixing = Tone(SoundClip::kMixRate, 440, 1);
  converter.Convert(high.data(), static_cast<int>(high.size()), 96000, out);
  EXPECT_NEAR(static_cast<double>(out.size()), SoundClip::kMixRate, static_cast<double>(kHeldBack));
  out.clear();
  converter.Convert(mixing.data(), static_cast<int>(mixing.size()), SoundClip::kMixRate, out);
  EXPECT_EQ(out, mixing);
}

TEST(RateConverter, WhatLiesAboveTheMixingRatesReachIsNotFoldedBack) {
  // Above 24 kHz a tone has no place at the mixing rate; what comes out of it is an alias that was never
  // in the sound. Averaging neighbours let a 30 kHz tone through at about -5 dB. The tone's abrupt start
  // and end are sound of every pitch, so only what lies between them counts.
  for (double hertz : {30000.0, 40000.0}) {
    const std::vector<float> tone = Tone(96000, hertz, 0.5);
    RateConverter converter;
    std::vector<float> out;
    converter.Convert(tone.data(), static_cast<int>(tone.size()), 96000, out);
    ASSERT_GT(out.size(), 2 * kHeldBack);
    float loudest = 0;
    for (size_t at = 2 * kHeldBack; at + 2 * kHeldBack < out.size(); ++at)
      loudest = std::max(loudest, std::fabs(out[at]));
    EXPECT_LT(loudest, 0.01) << hertz;
  }
}

}  // namespace
}  // namespace flickwell
