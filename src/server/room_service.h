#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/messages.h"
#include "server/client_service.h"
#include "server/flood_guard.h"
#include "server/lobby.h"
#include "server/room_passes.h"
#include "server/service_output.h"

namespace flickwell::server {

struct RoomServiceSettings {
  FloodLimits flood;
  double silenceLimitSeconds = 12;  // a peer that sends nothing for longer is dropped
  double roomListIntervalSeconds = 0.2;
  std::uint64_t userIdSeed = 1;  // user ids that the server makes are derived from it
  std::function<void(const std::string&)> log;
  RoomPasses* passes = nullptr;  // when set, every member entering a room gets a pass for the chats
  // Rooms that connections from one address may have open at once. A class behind one school router
  // opens one for every two pupils; a process that opens thousands only fills the lobby's list.
  std::size_t roomsPerAddress = 64;
};

// A connection to the room service.
struct RoomPeer : ClientPeer {
  using ClientPeer::ClientPeer;

  std::string nickname;
  std::string userId;
  std::string lobbyKey;
  Lobby* lobby = nullptr;
  Room* room = nullptr;
  std::int32_t actor = 0;
  // `pass` is the chats' pass while in the room.
};

// The real-time room service without sockets: bytes and the time come in, messages and closes go out
// through ServiceOutput. A connection that breaks the protocol, floods or goes silent is closed with a
// logged reason; nothing a peer sends reaches another peer unchecked.
class RoomService : public ClientService<RoomPeer> {
 public:
  RoomService(ServiceOutput& output, RoomServiceSettings settings = {});
  ~RoomService() override;

  // Drops silent peers and sends the lobby's changes; the host calls it a few times a second.
  void Tick(double now) override;

 private:
  void Handle(RoomPeer& peer, protocol::Message message, std::string_view asSent) override;
  // The peer went away (or the host dropped it): it leaves its room.
  void Forget(RoomPeer& peer) override;

  void Greet(RoomPeer& peer, protocol::Hello hello);
  void CreateRoom(RoomPeer& peer, protocol::CreateRoom request);
  void JoinRoom(RoomPeer& peer, const protocol::JoinRoom& request);
  void LeaveRoom(RoomPeer& peer);
  void EnterRoom(RoomPeer& peer, Room& room, bool created);
  void ReturnPass(RoomPeer& peer);
  // The peer has left `room`: the room ends when it was the last, and its address counts one room less.
  void LeftRoom(RoomPeer& peer, Room& room);

  RoomServiceSettings settings;
  std::map<std::string, std::unique_ptr<Lobby>> lobbies;  // by application id and game version
  std::uint64_t madeUserIds = 0;
  std::unordered_map<const Room*, std::string> roomAddress;  // where each room's creator connected from
  std::unordered_map<std::string, std::size_t> roomsOfAddress;
  double lastListFlush = -1e9;
  double lastSilenceCheck = -1e9;
};

}  // namespace flickwell::server
