#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

struct Texts;

// The in-house adverts' controller with its panel, built with the start scene and kept for the match: a card
// over a dimmed screen that shows a tip's picture, video or text. Gives the controller's object.
Node& BuildAdvertPanel(Device& device, Texts& texts);

}  // namespace flickwell::scenes
