#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

struct Texts;

// The chats, over the waiting room and the match alike: the chat menu with its voice and text
// screens and mute toggles, the room chat's panel, and the headset note. Built once with the start
// scene and carried into the match.
void BuildChatOverlay(Device& device, Texts& texts);

}  // namespace flickwell::scenes
