#pragma once

#include <cstdint>
#include <string>

namespace flickwell::bench {

struct FrameBenchOptions {
  double seconds = 180;  // simulated, of the match
  std::uint64_t seed = 1;
};

// One device's frames in a match between two simulated devices with bots at them: the processor time of
// each frame with its drawing built (the rasterising is the back end's, and left out), the draw calls of
// the match screen, and what the device sends while its discs roll and while everything rests.
struct FrameFigures {
  double cpuMsP99 = 0;
  int drawCalls = 0;            // the most in one frame of the match screen
  int drawCallsWithPanels = 0;  // the most with the quiz, the rules or the end panel over it
  double bytesPerSecondMoving = 0;
  double bytesPerSecondResting = 0;
  int frames = 0;
  double movingSeconds = 0;
  double restingSeconds = 0;
};

// Empty `error` on success.
FrameFigures RunFrameBench(const FrameBenchOptions& options, std::string& error);

std::string FiguresJson(const FrameFigures& figures);

}  // namespace flickwell::bench
