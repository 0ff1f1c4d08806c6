#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/error_code.h"
#include "protocol/messages.h"
#include "server/service_output.h"

namespace flickwell::server {

struct Refusal {
  protocol::ErrorCode code;
  std::string text;
};

// A refusal when a room's properties, as they would stand, weigh more than a room may hold, or the
// ones listed in the lobby more than a listing may show.
std::optional<Refusal> WeighProperties(const protocol::Properties& properties,
                                       const std::vector<std::string>& lobbyKeys);

// One room: its members in the order of entry, its master, properties, scene and networked objects.
// Everything a member sends goes out from here in the order it came in, so every member sees the
// room's messages in one order. The room trusts nothing but the actor number the service gives it.
class Room {
 public:
  Room(const protocol::CreateRoom& request, ServiceOutput& output);

  const std::string& Name() const { return name; }
  bool IsEmpty() const { return members.empty(); }
  bool IsFull() const { return members.size() >= maxPlayers; }
  bool IsOpen() const { return open; }
  bool IsListed() const { return visible && !members.empty(); }
  std::int32_t Master() const { return master; }
  // What the lobby shows of it; `removed` when it is no longer to be listed.
  protocol::RoomInfo Listing() const;

  // Adds a member and tells the others; the new member gets the whole room.
  std::int32_t Add(ConnectionId connection, const std::string& nickname, const std::string& userId, bool created);
  // Takes a member out: the others hear of it, the lowest actor left becomes master when the master
  // went, and the master takes over the objects that the member owned.
  void Remove(std::int32_t actor);
  void Rename(std::int32_t actor, const std::string& nickname);

  std::optional<Refusal> SetProperties(std::int32_t actor, protocol::SetRoomProperties request);
  std::optional<Refusal> LoadScene(std::int32_t actor, protocol::LoadScene request);
  // `asSent`, when given, holds the bytes that the call or update was decoded from.
  std::optional<Refusal> Call(std::int32_t actor, protocol::RemoteCall call, std::string_view asSent = {});
  std::optional<Refusal> CreateObject(std::int32_t actor, protocol::CreateObject request);
  std::optional<Refusal> DestroyObject(std::int32_t actor, protocol::DestroyObject request);
  std::optional<Refusal> RequestOwnership(std::int32_t actor, const protocol::RequestOwnership& request);
  // States of bodies that the actor does not own are dropped without a word: after a change of
  // owner the old owner's last states are still on their way, and that is no fault.
  void UpdateStates(std::int32_t actor, protocol::ObjectStates update, std::string_view asSent = {});

 private:
  struct Member {
    ConnectionId connection;
    protocol::PlayerInfo info;
  };
  struct NetObject {
    protocol::ObjectInfo info;
    std::uint64_t order;  // of creation, for members who enter later
  };

  Member* Find(std::int32_t actor);
  void SendTo(const Member& member, const SharedMessage& message);
  // To every member but `except` (0: to all).
  void SendToAll(const protocol::Message& message, std::int32_t except = 0);
  void SendToAll(const SharedMessage& message, std::int32_t except);
  bool HasOthers(std::int32_t except) const;
  protocol::RoomJoined Snapshot(std::int32_t forActor, bool created) const;

  ServiceOutput& output;
  std::string name;
  std::uint32_t maxPlayers;
  bool open;
  bool visible;
  protocol::Properties properties;
  std::vector<std::string> lobbyKeys;
  std::vector<Member> members;  // by actor number, which is the order of entry
  std::int32_t nextActor = 1;
  std::int32_t master = 0;
  std::string scene;
  std::map<std::int32_t, NetObject> objects;
  std::uint64_t nextObjectOrder = 0;
};

}  // namespace flickwell::server
