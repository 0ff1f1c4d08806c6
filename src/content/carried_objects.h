#pragma once

#include "platform/scene.h"

namespace flickwell::content {

// The way back to the start scene from a game: what the start scene brought along and keeps across
// scenes (the managers, the chat and quiz canvases, the content keeper's objects) is destroyed, so that
// the start scene makes each of them again, once.
void DestroyCarriedObjects(Device& device);

}  // namespace flickwell::content
