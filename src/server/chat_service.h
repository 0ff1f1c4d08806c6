#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/error_code.h"
#include "protocol/messages.h"
#include "server/connection_service.h"
#include "server/flood_guard.h"
#include "server/room_passes.h"

namespace flickwell::server {

struct ChatServiceSettings {
  FloodLimits flood{.messagesPerSecond = 20, .burstMessages = 40, .bytesPerSecond = 16 * 1024, .burstBytes = 32 * 1024};
  double silenceLimitSeconds = 12;
  std::function<void(const std::string&)> log;
};

// The text chat: channels of lines. A connection greets with its room pass and from then on every line
// it publishes carries the pass holder's nickname. A room's own channel is open only to its present
// members; the other channels are open to every player of the same application and version.
class ChatService : public ConnectionService {
 public:
  ChatService(ServiceOutput& output, RoomPasses& passes, ChatServiceSettings settings = {});
  ~ChatService() override;

  void Open(ConnectionId connection, double now) override;
  void Receive(ConnectionId connection, std::string_view message, double now) override;
  void Closed(ConnectionId connection, double now) override;
  void Tick(double now) override;

  std::size_t ConnectionCount() const { return peers.size(); }

 private:
  struct Peer;

  void Handle(Peer& peer, protocol::Message message);
  void Greet(Peer& peer, const protocol::ChatHello& hello);
  // The channel's key, or empty when the peer may not use it (a room channel of another room).
  std::string ChannelKey(const Peer& peer, const std::string& channel, bool roomChannel) const;
  void Subscribe(Peer& peer, const protocol::ChatSubscribe& request);
  void Unsubscribe(Peer& peer, const std::string& key);
  void Publish(Peer& peer, const protocol::ChatPublish& request);
  void PassRevoked(const std::string& pass);
  void Refuse(Peer& peer, protocol::MessageType request, protocol::ErrorCode code, const std::string& text);
  void Drop(ConnectionId connection, const std::string& reason);
  void Forget(Peer& peer);
  void Log(const std::string& line) const;

  ServiceOutput& output;
  RoomPasses& passes;
  ChatServiceSettings settings;
  std::unordered_map<ConnectionId, std::unique_ptr<Peer>> peers;
  std::map<std::string, std::set<ConnectionId>> channels;  // by key, the subscribers
};

}  // namespace flickwell::server
