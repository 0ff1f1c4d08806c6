#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

struct Texts;

// The registration screen that stands beside the lobby's form: its form, its waiting view, an image
// viewer and a waiting canvas, each hidden until its mode choice shows one. No lobby screen leads here.
void BuildStandaloneRegistration(Device& device, Texts& texts);

}  // namespace flickwell::scenes
