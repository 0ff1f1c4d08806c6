#pragma once

#include <optional>

#include "platform/scene.h"

namespace flickwell::lobby {

// A chat button's pulse on a new message: its scale swings to `scale` and its tint to a light red, five
// times of 0.2 s each from the start, then rest at `restScale` and the button's own tint. `restColour`
// keeps that tint, taken at the first pulse, so that a pulse cut short by the next leaves no red behind.
void PulseChatButton(Node& button, float scale, Vec2 restScale, std::optional<Color>& restColour);

}  // namespace flickwell::lobby
