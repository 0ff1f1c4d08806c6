#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

// What the race asks of the room: whether there is one, who is master, who is in it now.
namespace flickwell::legacy {

bool InRoom();
bool IsMasterClient();
std::string OwnNickname();
std::vector<std::string> RoomNicknames();
int RoomPlayerCount();

}  // namespace flickwell::legacy
