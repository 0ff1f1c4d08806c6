#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

// The first scene: splash, registration, lobby and content screens, and the managers that the
// match scene takes along.
void BuildStartScene(Device& device);

}  // namespace flickwell::scenes
