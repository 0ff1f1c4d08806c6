#pragma once

#include <string>

#include "match/master_handover.h"
#include "platform/rooms.h"
#include "platform/scene.h"

namespace flickwell::legacy {

// The race's watch on its room while the board stands. A device that loses the room service shows the
// message of a lost connection, whose button leads back to the lobby: the room, its relay and the race are
// gone with the connection, and the lobby's own message lies under the board, out of reach. When the
// master device leaves, every device tells the new one again what it told the old one of its end, so
// that the new master can post the report, once.
class RoomWatch : public Component, public RoomListener {
 public:
  Ref<Node> connectionLostPanel;  // scene

 protected:
  void Begin() override;
  void Destroyed() override;
  void OnDisconnected(const std::string& cause) override;
  void OnMasterSwitched(const RoomPlayer& newMaster) override;
  void OnRoomPropertiesChanged(const RoomProperties& changed) override;

 private:
  RoomClient* listening = nullptr;
  match::MasterHandover handover;
};

}  // namespace flickwell::legacy
