#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

// The match scene: the board in the world, the match screen over it and the rules and end panels.
void BuildMatchScene(Device& device);

}  // namespace flickwell::scenes
