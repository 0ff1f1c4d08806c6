/*
 * Declares the splash builder, which returns the canvas node for showing and hiding.
 */
#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

struct Texts;
Node& BuildSplashScreen(Device& device, Texts& texts);

}  // namespace flickwell::scenes
