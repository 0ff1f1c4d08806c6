/*
 * Keeps what a row last heard of its room: the full name to join by and the counts that decide
 * whether joining is tried.
 */
#pragma once

#include <string>

#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::lobby {

// One row of the room list.
class RoomDetails : public Component {
 public:
  std::string fullRoomName;
  // Both counts start at 0, so a row without an assigned room counts as full.
  int playersLimitInRoom = 0;
  int currentPlayersInRoom = 0;
  Ref<ui::Label> roomNameText;
  Ref<ui::Label> playersInRoomText;
  Ref<ui::Label> joinBtnText;

  void AssignRoomInfo(const RoomInfo* room);
  void JoinThisRoomBtnClick();
};

}  // namespace flickwell::lobby
