#pragma once

#include "platform/scene.h"

namespace flickwell::shell {
class TutorialMngr;
}

namespace flickwell::scenes {

struct Texts;

// The tutorial panel of a scene, above its screens and hidden: a card with the video, its sound buttons and a
// way out, and the manager that opens it for the bus message or a control and closes it when a video ends.
shell::TutorialMngr& BuildTutorialPanel(Device& device, Texts& texts);

// Opens the game tutorial, the way every control of a scene does: by the bus message.
void RequestGameTutorial();

}  // namespace flickwell::scenes
