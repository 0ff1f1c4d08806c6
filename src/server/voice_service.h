#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/error_code.h"
#include "protocol/messages.h"
#include "server/connection_service.h"
#include "server/flood_guard.h"
#include "server/room_passes.h"

namespace flickwell::server {

struct VoiceServiceSettings {
  // Speech is 50 frames a second; lines and pings come on top.
  FloodLimits flood{
      .messagesPerSecond = 80, .burstMessages = 160, .bytesPerSecond = 64 * 1024, .burstBytes = 128 * 1024};
  double silenceLimitSeconds = 12;
  std::function<void(const std::string&)> log;
};

// A room's name as its voice channel is called: only ASCII letters, digits, "_" and "." are kept.
std::string VoiceChannelName(std::string_view roomName);

// The voice service: one channel per room, which only that room's present members can join, proved
// by their room pass. Speech frames are relayed to the channel's other members as they come, never
// held back; lines go to every member, the sender too, stamped with the sender's name.
class VoiceService : public ConnectionService {
 public:
  VoiceService(ServiceOutput& output, RoomPasses& passes, VoiceServiceSettings settings = {});
  ~VoiceService() override;

  void Open(ConnectionId connection, double now) override;
  void Receive(ConnectionId connection, std::string_view message, double now) override;
  void Closed(ConnectionId connection, double now) override;
  void Tick(double now) override;

  std::size_t ConnectionCount() const { return peers.size(); }

 private:
  struct Peer;
  struct Channel;

  void Handle(Peer& peer, protocol::Message message);
  void Greet(Peer& peer, const protocol::VoiceHello& hello);
  void Join(Peer& peer, const protocol::VoiceJoin& request);
  void Leave(Peer& peer);
  void Relay(Peer& peer, const protocol::VoiceAudio& audio);
  void Say(Peer& peer, const protocol::VoiceText& text);
  void PassRevoked(const std::string& pass);
  void Refuse(Peer& peer, protocol::MessageType request, protocol::ErrorCode code, const std::string& text);
  void Drop(ConnectionId connection, const std::string& reason);
  void Log(const std::string& line) const;

  ServiceOutput& output;
  RoomPasses& passes;
  VoiceServiceSettings settings;
  std::unordered_map<ConnectionId, std::unique_ptr<Peer>> peers;
  std::map<std::string, std::unique_ptr<Channel>> channels;  // by room key
};

}  // namespace flickwell::server
