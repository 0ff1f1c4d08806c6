#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

// The game's own keyboard, over every screen of the start scene, and the hook on each of its input fields
// that hands the field to it. It shows only on a phone's browser, when the page says so. Beside it, the
// component that hears from the page how the screen is turned, and the quiz panel's two arrangements.
void BuildKeyboard(Device& device);

}  // namespace flickwell::scenes
