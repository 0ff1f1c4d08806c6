#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "protocol/messages.h"
#include "server/room.h"
#include "server/service_output.h"

namespace flickwell::server {

// The rooms of one application at one game version, and who is looking at their list. Clients of
// another version live in another Lobby and never see these rooms.
class Lobby {
 public:
  explicit Lobby(ServiceOutput& output) : output(output) {}

  Room* FindRoom(const std::string& name);
  // The name must be free.
  Room& AddRoom(const protocol::CreateRoom& request);
  void DropRoomIfEmpty(const std::string& name);

  // Sends the whole list at once and tells how many bytes that took; changes follow at each Flush.
  std::size_t Join(ConnectionId connection);
  void Leave(ConnectionId connection);
  bool Has(ConnectionId connection) const { return watchers.count(connection) != 0; }

  void ListingChanged(const Room& room);
  void CountPeer(int change);
  // Sends what changed since the last flush to everyone in the lobby.
  void Flush(double now);

  bool IsUnused() const { return peers == 0 && rooms.empty(); }

 private:
  protocol::LobbyStats Stats() const;
  std::size_t SendList(ConnectionId connection);

  ServiceOutput& output;
  std::map<std::string, std::unique_ptr<Room>> rooms;
  std::set<ConnectionId> watchers;
  std::map<std::string, protocol::RoomInfo> changes;
  std::size_t peers = 0;
  bool statsChanged = false;
  double lastStats = -1e9;
};

}  // namespace flickwell::server
