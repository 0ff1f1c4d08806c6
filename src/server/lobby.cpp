#include "server/lobby.h"

#include "protocol/message_codec.h"

namespace flickwell::server {
namespace {

// Keeps each list message far below what a phone's socket wants in one piece.
constexpr std::size_t kRoomsPerListMessage = 200;
constexpr double kStatsIntervalSeconds = 2.0;

}  // namespace

Room* Lobby::FindRoom(const std::string& name) {
  const auto found = rooms.find(name);
  return found == rooms.end() ? nullptr : found->second.get();
}

Room& Lobby::AddRoom(const protocol::CreateRoom& request) {
  auto& room = rooms[request.name];
  room = std::make_unique<Room>(request, output);
  statsChanged = true;
  return *room;
}

void Lobby::DropRoomIfEmpty(const std::string& name) {
  const auto found = rooms.find(name);
  if (found == rooms.end() || !found->second->IsEmpty()) return;
  ListingChanged(*found->second);
  rooms.erase(found);
  statsChanged = true;
}

std::size_t Lobby::Join(ConnectionId connection) {
  watchers.insert(connection);
  output.Send(connection, Share(protocol::JoinedLobby{}));
  const std::size_t sent = SendList(connection);
  output.Send(connection, Share(Stats()));
  return sent;
}

void Lobby::Leave(ConnectionId connection) { watchers.erase(connection); }

std::size_t Lobby::SendList(ConnectionId connection) {
  std::size_t sent = 0;
  const auto send = [&](const protocol::RoomList& list) {
    const SharedMessage message = Share(list);
    sent += message->size();
    output.Send(connection, message);
  };
  protocol::RoomList list{.replace = true};
  for (const auto& [name, room] : rooms) {
    if (!room->IsListed()) continue;
    list.rooms.push_back(room->Listing());
    if (list.rooms.size() == kRoomsPerListMessage) {
      send(list);
      list = protocol::RoomList{};
    }
  }
  if (list.replace || !list.rooms.empty()) send(list);
  return sent;
}

void Lobby::ListingChanged(const Room& room) { changes[room.Name()] = room.Listing(); }

void Lobby::CountPeer(int change) {
  peers = static_cast<std::size_t>(static_cast<long long>(peers) + change);
  statsChanged = true;
}

protocol::LobbyStats Lobby::Stats() const {
  return protocol::LobbyStats{.lobbies = {protocol::LobbyInfo{.name = "",
                                                              .roomCount = static_cast<std::uint32_t>(rooms.size()),
                                                              .playerCount = static_cast<std::uint32_t>(peers)}}};
}

void Lobby::Flush(double now) {
  if (!changes.empty()) {
    protocol::RoomList list;
    for (auto& [name, info] : changes) {
      list.rooms.push_back(std::move(info));
      if (list.rooms.size() == kRoomsPerListMessage || &info == &changes.rbegin()->second) {
        if (!watchers.empty()) {
          const SharedMessage shared = Share(list);
          for (const ConnectionId watcher : watchers) output.Send(watcher, shared);
        }
        list.rooms.clear();
      }
    }
    changes.clear();
  }
  if (statsChanged && now - lastStats >= kStatsIntervalSeconds) {
    statsChanged = false;
    lastStats = now;
    if (!watchers.empty()) {
      const SharedMessage shared = Share(Stats());
      for (const ConnectionId watcher : watchers) output.Send(watcher, shared);
    }
  }
}

}  // namespace flickwell::server
