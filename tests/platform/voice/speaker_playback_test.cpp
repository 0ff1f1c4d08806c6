#include "platform/voice/speaker_playback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace flickwell {
namespace {

constexpr int kFrame = kSpeechFrameSamples;

// A speaker's frames as the encoder makes them, of a steady tone.
struct Talker {
  SpeechEncoder encoder;
  std::uint32_t next = 0;
  std::string Frame() {
    float samples[kFrame];
    for (int i = 0; i < kFrame; ++i)
      samples[i] = 0.3f * float(std::sin(2 * std::numbers::pi * 300 * (next * kFrame + i) / kSpeechRate));
    next += 1;
    return encoder.Encode(samples);
  }
};

// The talker sends a frame and the speaker plays one, frame after frame, as they do when all is well.
void InRealTime(Talker& talker, SpeakerPlayback& playback, int frames) {
  std::vector<float> out(kFrame);
  for (int i = 0; i < frames; ++i) {
    playback.Put(talker.next, talker.Frame());
    playback.Pull(out.data(), kFrame);
  }
}

TEST(SpeakerPlayback, FramesThatComeAfterTheirTurnAreDroppedSoTheDelayNeverBuildsUp) {
  Talker talker;
  SpeakerPlayback playback;
  std::vector<float> out(kFrame);
  InRealTime(talker, playback, 100);
  // Frames between the newest put and the one played last.
  const auto lag = [&] { return int(talker.next) - 1 - int(playback.lastPlayedSequence); };
  const int steadyLag = lag();
  EXPECT_LE(steadyLag, 3);
  // The link stalls for a second, then everything held comes at once, and speech goes on as before.
  std::vector<std::pair<std::uint32_t, std::string>> held;
  for (int i = 0; i < 50; ++i) {
    held.emplace_back(talker.next, talker.Frame());
    playback.Pull(out.data(), kFrame);
  }
  for (auto& [sequence, frame] : held) playback.Put(sequence, std::move(frame));
  InRealTime(talker, playback, 50);
  EXPECT_LE(lag(), steadyLag + 3) << "the stall's frames were played late";
  EXPECT_GT(playback.framesLate, 40u);
  EXPECT_GT(playback.framesConcealed, 0u);
}

TEST(SpeakerPlayback, ALossIsMadeUpBrieflyThenTheSpeakerFallsSilent) {
  Talker talker;
  SpeakerPlayback playback;
  std::vector<float> out(kFrame);
  for (int i = 0; i < 50; ++i) {
    playback.Put(talker.next, talker.Frame());
    playback.Pull(out.data(), kFrame);
  }
  double concealed = 0;
  for (int i = 0; i < 20; ++i) {
    playback.Pull(out.data(), kFrame);
    double energy = 0;
    for (float sample : out) energy += double(sample) * sample;
    if (i < 2) concealed += energy;
    if (i >= 10) {
      EXPECT_EQ(energy, 0.0) << "frame " << i << " after the speaker stopped";
    }
  }
  EXPECT_GT(concealed, 0.0) << "the first lost frames carry the speech on";
}

// Whatever happens to either side for a while, once frames come and go at their pace again, speech is
// heard again within a moment.
TEST(SpeakerPlayback, SpeechIsHeardAgainAfterEitherSideStopsForAWhile) {
  struct Case {
    const char* what;
    int framesWithoutPulls;  // the sound output stops, the link goes on
    int framesWithoutPuts;   // the link stops, the sound output goes on
    int framesSkipped;       // sequence numbers the talker used up meanwhile
  };
  const Case cases[] = {
      {"the output stops for a second", 50, 0, 0},
      {"the output stops for ten seconds", 500, 0, 0},
      {"the output stops for a minute", 3000, 0, 0},
      {"the talker pauses for ten seconds", 0, 500, 500},
      {"the talker pauses for a minute", 0, 3000, 3000},
      {"the talker's numbers stop for ten seconds, then go on where they were", 0, 500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Talker talker;
    SpeakerPlayback playback;
    std::vector<float> out(kFrame);
    InRealTime(talker, playback, 100);
    for (int i = 0; i < c.framesWithoutPulls; ++i) playback.Put(talker.next, talker.Frame());
    for (int i = 0; i < c.framesWithoutPuts; ++i) playback.Pull(out.data(), kFrame);
    talker.next += std::uint32_t(c.framesSkipped);
    const auto before = playback.framesPlayed;
    InRealTime(talker, playback, 100);
    EXPECT_GE(playback.framesPlayed - before, 70u);
  }
}

}  // namespace
}  // namespace flickwell
