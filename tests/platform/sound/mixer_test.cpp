/*
 * Pulls frames out of a Mixer and compares them with sums worked out by hand. The output is
 * stereo, left and right in turn, so n frames are 2n floats. Each Mix moves the voices on, so what
 * a call must give depends on the calls before it in the same test; Skip moves them on without any
 * output.
 */
#include <gtest/gtest.h>

#include "platform/sound/mixer.h"

namespace flickwell {
namespace {

std::shared_ptr<const SoundClip> Clip(std::vector<float> samples, int channels = 1) {
  return std::make_shared<const SoundClip>(SoundClip{"clip", channels, std::move(samples)});
}

std::shared_ptr<const SoundClip> Steady(float level, int frames) { return Clip(std::vector<float>(frames, level)); }

std::vector<float> Mixed(Mixer& mixer, int frames) {
  std::vector<float> out;
  mixer.Mix(frames, out);
  return out;
}

TEST(Mixer, SumsVoicesAtTheirVolumesIntoBothChannels) {
  Mixer mixer;
  mixer.Start(Steady(0.25f, 4), {});
  mixer.Start(Steady(0.5f, 4), {.volume = 0.5f});
  mixer.Start(Clip({0.1f, -0.1f}, 2), {});  // one stereo frame: left and right stay apart
  // Left is 0.25 + 0.5 * 0.5 + 0.1 = 0.6 and right 0.4. The stereo clip is then over, which leaves
  // 0.5 on both sides.
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<float>{0.6f, 0.4f, 0.5f, 0.5f}));
  // Scales the whole mix: the third frame's 0.5 comes out as 0.25.
  mixer.volume = 0.5f;
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<float>{0.25f, 0.25f}));
}

TEST(Mixer, LoudPeaksBendBelowFullScale) {
  Mixer mixer;
  // Three voices add up to 2.7 on the left and 1.5 on the right, both beyond full scale, yet the
  // louder side must stay the louder.
  for (int i = 0; i < 3; ++i) mixer.Start(Clip({0.9f, 0.5f}, 2), {});
  std::vector<float> out = Mixed(mixer, 1);
  EXPECT_GT(out[0], 0.95f);
  EXPECT_LE(out[0], 1.f);
  EXPECT_LT(out[1], out[0]);
  EXPECT_GT(out[1], Mixer::kSoftClipKnee);
  // The curve may never fall, must treat both signs alike and must leave levels up to the knee
  // exactly as they are.
  float previous = 0;
  for (float level = 0; level < 8; level += 0.01f) {
    float bent = Mixer::SoftClip(level);
    EXPECT_GE(bent, previous) << level;
    EXPECT_LE(bent, 1.f) << level;
    EXPECT_EQ(Mixer::SoftClip(-level), -bent) << level;
    if (level <= Mixer::kSoftClipKnee) {
      EXPECT_EQ(bent, level);
    }
    previous = bent;
  }
}

TEST(Mixer, ALoopWrapsAndAClipEndsWhenPlayedThrough) {
  Mixer mixer;
  auto looped = mixer.Start(Clip({0.1f, 0.2f, 0.3f}), {.loop = true});
  std::vector<float> out = Mixed(mixer, 7);
  std::vector<float> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  EXPECT_EQ(left, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
  // Seven frames of a three-frame loop end at 7 % 3 = 1.
  EXPECT_EQ(mixer.Position(looped), 1);
  // The thousand whole rounds change nothing and the one extra frame moves it from 1 to 2.
  mixer.Skip(3 * 1000 + 1);
  EXPECT_EQ(mixer.Position(looped), 2);
  mixer.Stop(looped);

  auto once = mixer.Start(Clip({0.1f, 0.2f}), {});
  EXPECT_EQ(Mixed(mixer, 3), (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0, 0}));
  EXPECT_FALSE(mixer.Has(once));
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(Mixer, MutedPausedAndSkippedVoices) {
  Mixer mixer;
  auto muted = mixer.Start(Steady(0.5f, 10), {.mute = true});
  EXPECT_EQ(Mixed(mixer, 4), std::vector<float>(8, 0.f));
  EXPECT_EQ(mixer.Position(muted), 4);  // silent, yet time went on
  // Default options lift the mute but keep the place: the next frame is the fifth.
  mixer.Change(muted, {});
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<float>{0.5f, 0.5f}));

  mixer.SetPaused(muted, true);
  EXPECT_EQ(Mixed(mixer, 3), std::vector<float>(6, 0.f));
  // A paused voice stays at 5 even when the rest is skipped ahead.
  mixer.Skip(100);
  EXPECT_EQ(mixer.Position(muted), 5);
  mixer.SetPaused(muted, false);
  // Takes it to 9 of 10 frames, so it is still there; the next skip ends it.
  mixer.Skip(4);
  EXPECT_TRUE(mixer.Has(muted));
  mixer.Skip(1);
  EXPECT_FALSE(mixer.Has(muted));
  // A clip without frames starts no voice, and 0 is the answer for that.
  EXPECT_EQ(mixer.Start(Clip({}), {}), 0u);
}

}  // namespace
}  // namespace flickwell
