/*
 * Feeds the master handover from two sources, the message bus and the room client's events. Begin
 * subscribes to both, and Destroyed takes the listener off the client.
 */
#include "legacy/room_watch.h"

#include "platform/log.h"
#include "platform/net_view.h"

namespace flickwell::legacy {

void RoomWatch::Begin() {
  shell::MessageBus::Subscribe(*this, [this](const shell::RXMsg& message) { handover.Keep(message); });
  if (RoomLink* link = RoomLink::Of(GetDevice())) {
    listening = &link->Client();
    listening->AddListener(this);
  }
}

void RoomWatch::Destroyed() {
  if (!listening) return;
  // The stored pointer is used only if the link still holds that same client; otherwise it is just
  // dropped.
  if (RoomLink* link = RoomLink::Of(GetDevice()); link && &link->Client() == listening) listening->RemoveListener(this);
  listening = nullptr;
}

// The board is up only while a race is: before it, the lobby's message is the one on the screen.
void RoomWatch::OnDisconnected(const std::string& cause) {
  if (!GetNode().ActiveInHierarchy()) return;
  Log::Warning("the connection to the room was lost in the race: {}", cause);
  if (connectionLostPanel) connectionLostPanel->Show();
}

void RoomWatch::OnMasterSwitched(const RoomPlayer& newMaster) {
  if (!GetNode().ActiveInHierarchy()) return;
  Log::Info("{} is the race's master device now", newMaster.nickname);
  handover.TellNewMaster();
}

// Unlike the two events above, this one is handled even while the board is hidden.
void RoomWatch::OnRoomPropertiesChanged(const RoomProperties& changed) {
  match::MasterHandover::ReadReportedMark(changed);
}

}  // namespace flickwell::legacy
