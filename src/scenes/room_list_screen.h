#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::scenes {

struct Texts;

// The open rooms, a row each, with a notice while there are none.
struct RoomListScreen {
  Node* root = nullptr;
  ui::Button* back = nullptr;
  Node* rows = nullptr;
  Node* noRooms = nullptr;
  ui::Label* notice = nullptr;
  ui::Button* refresh = nullptr;
};

// The template of one row, which the lobby makes for each listed room.
constexpr const char* kRoomRowTemplate = "RoomRow";

RoomListScreen BuildRoomListScreen(Node& canvas, Texts& texts);

}  // namespace flickwell::scenes
