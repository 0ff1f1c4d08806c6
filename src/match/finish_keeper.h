#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match/master_handover.h"
#include "match/match_records.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "quiz/learning_records.h"

namespace flickwell::match {

// The end of the match on every device of the room. A device ends its own game when the finish list
// says that the match is over, when the master asks it to, and when a shooter has left or it is alone.
// When someone leaves, the master looks again whether the finish list or the final records now cover
// the room; when the master itself leaves, every device tells the new one again what it had told the
// old one, and a report that the old one posted (the room says so) is not posted twice. The master's
// side of the list and the records is the server relay's. A device that loses the room service shows
// the message of a lost connection, whose button leads back to the lobby.
class FinishKeeper : public Component, public RoomListener {
 public:
  static inline LiveInstance<FinishKeeper> Instance;

  Ref<Node> connectionLostPanel;  // scene

  void ReceiveFinishPlayerPositionList();
  void ReceiveLastPlayerFinishRequest();
  // The look at the room every two seconds: who of those at the start has left.
  void CheckActivePlayerCount();
  void RemoveGameLeftPlayerData(const ActivePlayerData& left);

 protected:
  void Wake() override;
  void Begin() override;
  void Destroyed() override;

  void OnDisconnected(const std::string& cause) override;
  void OnMasterSwitched(const RoomPlayer& newMaster) override;
  void OnPlayerLeft(const RoomPlayer& player) override;
  void OnRoomPropertiesChanged(const RoomProperties& changed) override;

 private:
  RoomClient* Client() const;
  std::vector<std::string> RoomNicknames() const;
  void ReviewOnMaster();

  RoomClient* listening = nullptr;
  MasterHandover handover;
};

}  // namespace flickwell::match
