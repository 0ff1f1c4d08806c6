#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

struct Texts;

// The quiz panel and the managers of the quiz, built with the start scene and kept for the match: the
// category characters with their counts along the top, the countdown chip, the question card with its
// picture, and the four answer rows. Also the unsent-report look-up, which resends to the web API, and
// the pending-record store. Gives the panel's root, hidden until a question opens.
Node& BuildQuizPanel(Device& device, Texts& texts);

}  // namespace flickwell::scenes
