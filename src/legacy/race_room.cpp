#include "legacy/race_room.h"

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
  if (RoomClient* client = Client(); client && client->InRoom() && client->Room())
    for (const RoomPlayer& player : client->Room()->players) names.push_back(player.nickname);
  return names;
}

int RoomPlayerCount() { return static_cast<int>(RoomNicknames().size()); }

}  // namespace flickwell::legacy
