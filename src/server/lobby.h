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
//
// The list goes to a watcher in pieces, as fast as it takes them: while more than a little is queued for
// it, it waits. A watcher that falls that far behind the changes is not sent them; once it has caught
// up, it gets the whole list afresh. So a slow phone is never cut for the size of the list.
class Lobby {
 public:
  explicit Lobby(ServiceOutput& output) : output(output) {}

  Room* FindRoom(const std::string& name);
  // The name must be free.
  Room& AddRoom(const protocol::CreateRoom& request);
  // True when the room was empty and is gone.
  bool DropRoomIfEmpty(const std::string& name);

  // Starts the list, and tells how many bytes the pieces sent at once took; the rest and the changes
  // follow at each Flush.
  std::size_t Join(ConnectionId connection);
  void Leave(ConnectionId connection);
  bool Has(ConnectionId connection) const { return watchers.count(connection) != 0; }
  // What may be queued for a watcher before the lobby waits for it.
  static constexpr std::size_t kWatcherBacklogBytes = 256 * 1024;

  void ListingChanged(const Room& room);
  void CountPeer(int change);
  // Sends what changed since the last flush to everyone in the lobby.
  void Flush(double now);

  bool IsUnused() const { return peers == 0 && rooms.empty(); }

 private:
  // A watcher that is being sent the whole list: the name of the last room it was sent, and whether
  // the first piece (which replaces what it had) has gone.
  struct Watcher {
    bool listing = true;
    bool started = false;
    std::string after;
  };
  protocol::LobbyStats Stats() const;
  // Sends pieces of the list while the watcher takes them; the bytes sent.
  std::size_t SendList(ConnectionId connection, Watcher& watcher);
  bool Behind(ConnectionId connection) const { return output.Queued(connection) > kWatcherBacklogBytes; }

  ServiceOutput& output;
  std::map<std::string, std::unique_ptr<Room>> rooms;
  std::map<ConnectionId, Watcher> watchers;
  std::map<std::string, protocol::RoomInfo> changes;
  std::size_t peers = 0;
  bool statsChanged = false;
  double lastStats = -1e9;
};

}  // namespace flickwell::server
