#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

struct Texts;
struct RegistrationScreen;

// The content screens of the start scene, wired to its content managers: the hidden five-tap button on the
// registration screen, the sliding sub-menu, the content menu with its update view (progress bar, status line,
// error line) and its campaign and language drop-downs, the automatic check's screen, the download
// confirmation, the server-error popup, the restart screen and the extra downloading screen.
// The campaign's artwork goes onto the splash and the registration screen. Returns the canvas.
Node& BuildContentScreens(Device& device, Texts& texts, Node& splash, const RegistrationScreen& registration);

}  // namespace flickwell::scenes
