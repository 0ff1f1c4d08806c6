#pragma once

#include "platform/scene.h"

namespace flickwell::app {

// The hosting page's calls into the game arrive between frames (flickwell_page_call in the browser build);
// they wait here and reach their components at the start of the next frame of the device.
void DeliverPageCalls(Device& device);

}  // namespace flickwell::app
