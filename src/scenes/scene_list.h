#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

// The scenes in build order: the start scene has index 0.
constexpr const char* kStartScene = "Registration";

void RegisterScenes(Device& device);

}  // namespace flickwell::scenes
