#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/messages.h"
#include "server/connection_service.h"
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
};

// The real-time room service without sockets: bytes and the time come in, messages and closes go out
// through ServiceOutput. A connection that breaks the protocol, floods or goes silent is closed with a
// logged reason; nothing a peer sends reaches another peer unchecked.
class RoomService : public ConnectionService {
 public:
  RoomService(ServiceOutput& output, RoomServiceSettings settings = {});
  ~RoomService() override;

  void Open(ConnectionId connection, double now) override;
  void Receive(ConnectionId connection, std::string_view message, double now) override;
  // The peer went away (or the host dropped it): it leaves its room.
  void Closed(ConnectionId connection, double now) override;
  // Drops silent peers and sends the lobby's changes; the host calls it a few times a second.
  void Tick(double now) override;

  std::size_t ConnectionCount() const { return peers.size(); }

 private:
  struct Peer;

  // `asSent`: the bytes that the message was decoded from.
  void Handle(Peer& peer, protocol::Message message, std::string_view asSent);
  void Greet(Peer& peer, protocol::Hello hello);
  void CreateRoom(Peer& peer, protocol::CreateRoom request);
  void JoinRoom(Peer& peer, const protocol::JoinRoom& request);
  void LeaveRoom(Peer& peer);
  void EnterRoom(Peer& peer, Room& room, bool created);
  void Refuse(Peer& peer, protocol::MessageType request, protocol::ErrorCode code, const std::string& text);
  void Drop(ConnectionId connection, const std::string& reason);
  void Forget(Peer& peer);
  void ReturnPass(Peer& peer);
  void Log(const std::string& line) const;

  ServiceOutput& output;
  RoomServiceSettings settings;
  std::unordered_map<ConnectionId, std::unique_ptr<Peer>> peers;
  std::map<std::string, std::unique_ptr<Lobby>> lobbies;  // by application id and game version
  std::uint64_t madeUserIds = 0;
  double lastListFlush = -1e9;
  double lastSilenceCheck = -1e9;
};

}  // namespace flickwell::server
