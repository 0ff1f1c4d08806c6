/*
 * Opens the sound output first with a driver name SDL does not know, expecting a reported problem,
 * then with SDL's dummy driver, expecting queued sound to be counted.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_sound_output.h"

namespace flickwell {
namespace {

TEST(SdlSoundOutput, QueuesOnADeviceAndIsAbsentWithoutOne) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
  std::string problem;
  EXPECT_FALSE(SdlSoundOutput::Open(&problem));
  EXPECT_NE(problem.find("no sound"), std::string::npos) << problem;

  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  auto output = SdlSoundOutput::Open(&problem);
  ASSERT_TRUE(output) << problem;
  // Two floats make one frame, so this queues kMixRate frames.
  output->Queue(std::vector<float>(2 * SoundClip::kMixRate, 0.f));  // a second: far more than drains meanwhile
  EXPECT_GT(output->QueuedFrames(), SoundClip::kMixRate / 2);
  EXPECT_LE(output->QueuedFrames(), SoundClip::kMixRate);
  output.reset();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace
}  // namespace flickwell
