#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "protocol/messages.h"
#include "server/client_service.h"
#include "server/flood_guard.h"
#include "server/room_passes.h"

namespace flickwell::server {

struct ChatServiceSettings {
  FloodLimits flood{.messagesPerSecond = 20, .burstMessages = 40, .bytesPerSecond = 16 * 1024, .burstBytes = 32 * 1024};
  double silenceLimitSeconds = 12;
  std::function<void(const std::string&)> log;
};

// A connection to the text chat.
struct ChatPeer : ClientPeer {
  using ClientPeer::ClientPeer;

  std::string userId;    // the room nickname that the pass proved
  std::string lobbyKey;  // application id and version: the open channels are per lobby
  std::int32_t status = 0;
  std::set<std::string> channels;  // keys
};

// The text chat: channels of lines. A connection greets with its room pass and from then on every line
// it publishes carries the pass holder's nickname. A room's own channel is open only to its present
// members; the other channels are open to every player of the same application and version.
class ChatService : public ClientService<ChatPeer> {
 public:
  ChatService(ServiceOutput& output, RoomPasses& passes, ChatServiceSettings settings = {});
  ~ChatService() override;

  void Tick(double now) override;

 private:
  void Handle(ChatPeer& peer, protocol::Message message, std::string_view asSent) override;
  void Forget(ChatPeer& peer) override;
  // The member left the room: its room channel closes to it, the open ones stay.
  void PassSpent(ChatPeer& peer) override;

  void Greet(ChatPeer& peer, const protocol::ChatHello& hello);
  // The channel's key, or empty when the peer may not use it (a room channel of another room).
  std::string ChannelKey(const ChatPeer& peer, const std::string& channel, bool roomChannel) const;
  void Subscribe(ChatPeer& peer, const protocol::ChatSubscribe& request);
  void Unsubscribe(ChatPeer& peer, const std::string& key);
  void Publish(ChatPeer& peer, const protocol::ChatPublish& request);

  RoomPasses& passes;
  std::map<std::string, std::set<ConnectionId>> channels;  // by key, the subscribers
};

}  // namespace flickwell::server
