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

// The race's one way back to the start scene, from its board and from its menu alike. With `destroyCarried`
// what the start scene carried along goes first, hidden ones too, so that the start scene makes its managers
// and its chat canvas again, once. Then the room and the lobby are left and the chats let go, and `scene`
// loads, or the application quits.
Routine LeaveAndLoad(Device& device, bool destroyCarried, bool isQuitting, std::string scene);

}  // namespace flickwell::legacy
