#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

// A scene for developers only, opened with --developer-bench and shown by the screens tour: the board's
// small components (the pointer-state holder, a draggable chip, a spinner, an effect that goes by itself,
// the old fill timer and the test banner) and the test entries of the quiz and of the pending records,
// each on a control. No screen a player sees leads here.
constexpr const char* kDeveloperBenchScene = "DeveloperBench";

void BuildDeveloperBench(Device& device);

}  // namespace flickwell::scenes
