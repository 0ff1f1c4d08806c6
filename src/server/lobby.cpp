/*
 * Keeps the rooms in a map sorted by name and tells watchers about them in two ways. SendList
 * walks the map for a watcher still owed the whole list, while ListingChanged only notes a listing
 * in `changes`, and nothing of it goes out until Flush. Both ways cut their messages by the same
 * two limits and hold back from a watcher whose queue is too long. Flush also sends the counts of
 * rooms and peers, spaced by a minimum interval.
 */
#include "server/lobby.h"

#include "protocol/message_codec.h"

namespace flickwell::server {
namespace {

// Keeps each list message far below what a phone's socket wants in one piece.
constexpr std::size_t kRoomsPerListMessage = 200;
constexpr std::size_t kListMessageBytes = 32 * 1024;

// About what a room's listing takes on the wire.
std::size_t ListingBytes(const protocol::RoomInfo& info) {
  // The sum only steers where a list is cut, so it need not be exact: a 10-byte name without
  // properties counts as 26.
  std::size_t bytes = info.name.size() + 16;
  for (const auto& property : info.properties) bytes += protocol::WeightOf(property) + 4;
  return bytes;
}
constexpr double kStatsIntervalSeconds = 2.0;

}  // namespace

Room* Lobby::FindRoom(const std::string& name) {
  const auto found = rooms.find(name);
  return found == rooms.end() ? nullptr : found->second.get();
}

// No change is noted here: a new room has no members, so it is not listed until one enters.
Room& Lobby::AddRoom(const protocol::CreateRoom& request) {
  auto& room = rooms[request.name];
  room = std::make_unique<Room>(request, output);
  statsChanged = true;
  return *room;
}

bool Lobby::DropRoomIfEmpty(const std::string& name) {
  const auto found = rooms.find(name);
  if (found == rooms.end() || !found->second->IsEmpty()) return false;
  // Must come before the erase, which destroys the room. An empty room's listing has `removed`
  // set, and that is how watchers learn that it is gone.
  ListingChanged(*found->second);
  rooms.erase(found);
  statsChanged = true;
  return true;
}

std::size_t Lobby::Join(ConnectionId connection) {
  // A second Join starts over: the fresh Watcher has no position and its first piece replaces the
  // old list.
  Watcher& watcher = watchers[connection] = Watcher{};
  output.Send(connection, Share(protocol::JoinedLobby{}));
  const std::size_t sent = SendList(connection, watcher);
  output.Send(connection, Share(Stats()));
  return sent;
}

void Lobby::Leave(ConnectionId connection) { watchers.erase(connection); }

std::size_t Lobby::SendList(ConnectionId connection, Watcher& watcher) {
  std::size_t sent = 0;
  protocol::RoomList list{.replace = !watcher.started};
  std::size_t listBytes = 0;
  const auto send = [&] {
    const SharedMessage message = Share(list);
    sent += message->size();
    output.Send(connection, message);
    watcher.started = true;
    list = protocol::RoomList{};
    listBytes = 0;
  };
  // The position is a name and not an iterator, so rooms may come and go between two pieces, even
  // the one named in `after`.
  for (auto room = rooms.upper_bound(watcher.after); room != rooms.end(); ++room) {
    // The queue grows by the sends made here, and each of them empties `list`. So no room that
    // `after` has passed is left gathered but unsent on return.
    if (Behind(connection)) return sent;
    watcher.after = room->first;
    if (!room->second->IsListed()) continue;
    list.rooms.push_back(room->second->Listing());
    listBytes += ListingBytes(list.rooms.back());
    if (list.rooms.size() == kRoomsPerListMessage || listBytes >= kListMessageBytes) send();
  }
  // The first piece goes out even with no rooms in it, to clear what the watcher showed before.
  // 450 small rooms make pieces of 200, 200 and 50.
  if (list.replace || !list.rooms.empty()) send();
  watcher.listing = false;
  return sent;
}

// Keyed by name, so a room that changes five times between two flushes is sent once, as it last
// stood.
void Lobby::ListingChanged(const Room& room) { changes[room.Name()] = room.Listing(); }

void Lobby::CountPeer(int change) {
  peers = static_cast<std::size_t>(static_cast<long long>(peers) + change);
  statsChanged = true;
}

// The room count takes in hidden rooms too, which the list leaves out.
protocol::LobbyStats Lobby::Stats() const {
  return protocol::LobbyStats{.lobbies = {protocol::LobbyInfo{.name = "",
                                                              .roomCount = static_cast<std::uint32_t>(rooms.size()),
                                                              .playerCount = static_cast<std::uint32_t>(peers)}}};
}

void Lobby::Flush(double now) {
  if (!changes.empty()) {
    // A watcher far behind misses these; it gets the whole list afresh once it has caught up. One that
    // is still being sent the list gets them too: a room it hears of twice is the same room.
    std::vector<ConnectionId> current;
    for (auto& [connection, watcher] : watchers) {
      if (Behind(connection))
        watcher = Watcher{};
      else
        current.push_back(connection);
    }
    protocol::RoomList list;
    std::size_t listBytes = 0;
    for (auto& [name, info] : changes) {
      listBytes += ListingBytes(info);
      list.rooms.push_back(std::move(info));
      // The address comparison finds the last entry, so that a piece below both limits still goes
      // out. It holds although `info` has been moved from.
      if (list.rooms.size() == kRoomsPerListMessage || listBytes >= kListMessageBytes ||
          &info == &changes.rbegin()->second) {
        if (!current.empty()) {
          const SharedMessage shared = Share(list);
          for (auto watcher = current.begin(); watcher != current.end();) {
            // Asked again for each piece, since the pieces just sent may have filled the queue.
            // The reset makes the loop further down begin the whole list anew, and the erase
            // spares the watcher the remaining pieces.
            if (Behind(*watcher)) {
              watchers[*watcher] = Watcher{};
              watcher = current.erase(watcher);
              continue;
            }
            output.Send(*watcher, shared);
            ++watcher;
          }
        }
        list.rooms.clear();
        listBytes = 0;
      }
    }
    changes.clear();
  }
  for (auto& [connection, watcher] : watchers)
    if (watcher.listing) SendList(connection, watcher);
  // A change within the interval is not lost: the flag stays set until a later Flush finds the two
  // seconds over. With no watchers it is cleared unsent, as Join sends the stats itself.
  if (statsChanged && now - lastStats >= kStatsIntervalSeconds) {
    statsChanged = false;
    lastStats = now;
    if (!watchers.empty()) {
      const SharedMessage shared = Share(Stats());
      for (const auto& [watcher, state] : watchers) output.Send(watcher, shared);
    }
  }
}

}  // namespace flickwell::server
