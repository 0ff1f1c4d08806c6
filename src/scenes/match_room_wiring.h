#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

// What the match asks of the room, the relay and the chats, answered by the managers that came along
// from the start scene (the quiz hands over its own part when it wakes). A device in no room plays the
// board alone, and gets the answers of a device that lacks them. Wired each time the match scene is built.
void WireMatchToRoom(Device& device);

}  // namespace flickwell::scenes
