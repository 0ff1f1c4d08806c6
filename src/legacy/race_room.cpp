/*
 * Answers the race's questions about its room and takes the device out of it. Each query looks the
 * room client up afresh and keeps no state, so without a device or a room link it answers false,
 * empty or zero. LeaveAndLoad asks the client to leave, then relies on InRoom to tell when that is
 * done before it quits or loads the scene.
 */
#include "legacy/race_room.h"

#include "content/carried_objects.h"
#include "lobby/lobby_partners.h"
#include "platform/log.h"
#include "platform/net_view.h"
#include "platform/rooms.h"

namespace flickwell::legacy {

namespace {
RoomClient* Client() {
  Device* device = Device::CurrentOrNull();
  RoomLink* link = device ? RoomLink::Of(*device) : nullptr;
  return link ? &link->Client() : nullptr;
}
}  // namespace

bool InRoom() {
  RoomClient* client = Client();
  return client && client->InRoom();
}

bool IsMasterClient() {
  RoomClient* client = Client();
  return client && client->InRoom() && client->IsMasterClient();
}

std::string OwnNickname() {
  RoomClient* client = Client();
  return client ? client->Nickname() : std::string();
}

std::vector<std::string> RoomNicknames() {
  std::vector<std::string> names;
  // Outside a room the list stays empty, which makes RoomPlayerCount 0.
  if (RoomClient* client = Client(); client && client->InRoom() && client->Room())
    for (const RoomPlayer& player : client->Room()->players) names.push_back(player.nickname);
  return names;
}

int RoomPlayerCount() { return static_cast<int>(RoomNicknames().size()); }

// The scene name comes by value because the routine suspends: a reference could outlast the
// caller's string.
Routine LeaveAndLoad(Device& device, bool destroyCarried, bool isQuitting, std::string scene) {
  if (destroyCarried) {
    content::DestroyCarriedObjects(device);
    co_await NextFrame{};
  }
  if (RoomLink* link = RoomLink::Of(device)) {
    link->Client().LeaveRoom();
    link->Client().LeaveLobby();
  }
  Log::Info("---------------------------------- Leaving Room ----------------------------------");
  lobby::LobbyPartners& partners = lobby::LobbyPartners::Current();
  partners.VoiceChat().Leave();
  // Without a client InRoom is false, so a device with no room link passes straight on.
  co_await Until{[] { return !InRoom(); }};
  partners.RoomChat().Disconnect();
  if (isQuitting) {
    Log::Info("---------------------------------- Quiting Application ----------------------------------");
    device.Quit();
    co_return;
  }
  Log::Info("---------------------------------- Loading Registration Scene ----------------------------------");
  device.LoadScene(scene);
}

}  // namespace flickwell::legacy
