#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

// The registration form's player becomes the quiz's local learning record, unless the quiz has taken
// that in hand itself. Wired with the start scene.
void WireLocalPlayerRecord();

// What the match asks of the room, the relay, the quiz and the chats, answered by the managers that
// came along from the start scene. A device in no room plays the board alone, and gets the answers
// of a device that lacks them. Wired each time the match scene is built.
void WireMatchToRoom(Device& device);

}  // namespace flickwell::scenes
