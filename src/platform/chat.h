#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/network.h"

// The client of the text chat service: channels of lines over a Socket of its own, beside the room
// connection. Nothing blocks; Service moves everything and calls the listener back from inside it.
namespace flickwell::inline platform {

struct ChatClientSettings {
  std::string serverUrl;  // ws://host:port/ws/chat or wss://…
  std::string appId = "flickwell";
  std::string appVersion = "1";
  double pingIntervalSeconds = 4;
  double silenceLimitSeconds = 15;
  double connectTimeoutSeconds = 10;
};

enum class ChatState { Disconnected, Connecting, Connected };

// Online status values as the service keeps them.
enum class ChatStatus : std::int32_t { Offline = 0, Online = 2 };

// A room channel is this device's own room, named by its full name, and only its present members hear
// it; any other channel is open to every player of the game.
struct ChatChannel {
  std::string name;
  bool room = false;
  bool operator==(const ChatChannel&) const = default;
};

class ChatListener {
 public:
  virtual ~ChatListener() = default;
  virtual void OnDisconnected(const std::string& /*cause*/) {}
  virtual void OnConnected() {}
  virtual void OnChatStateChange(ChatState /*state*/) {}
  // The lines that came on one channel since the last Service, in order; the sender is the name the
  // server vouches for.
  virtual void OnGetMessages(const ChatChannel& /*channel*/, const std::vector<std::string>& /*senders*/,
                             const std::vector<std::string>& /*messages*/) {}
  virtual void OnSubscribed(const ChatChannel& /*channel*/) {}
  virtual void OnUnsubscribed(const ChatChannel& /*channel*/) {}
  virtual void OnUserSubscribed(const ChatChannel& /*channel*/, const std::string& /*user*/) {}
  // A request the server turned down.
  virtual void OnRefused(int /*code*/, const std::string& /*message*/) {}
};

// Destroy it outside its own callbacks.
class ChatClient {
 public:
  ChatClient(Network& network, ChatListener& listener);
  ~ChatClient();
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  // The user id is the room nickname and the pass the room connection's: the server checks both.
  bool Connect(const ChatClientSettings& settings, const std::string& userId, const std::string& roomPass);
  void Disconnect();
  // `now` in seconds on any clock that only goes forward.
  void Service(double now);

  ChatState State() const { return state; }
  bool CanChat() const { return state == ChatState::Connected; }
  const std::string& UserId() const { return userId; }

  // Queued while connecting.
  bool Subscribe(const ChatChannel& channel);
  bool Unsubscribe(const ChatChannel& channel);
  bool PublishMessage(const ChatChannel& channel, const std::string& message);
  bool SetOnlineStatus(ChatStatus status, const std::string& message);

 private:
  struct Inner;
  std::unique_ptr<Inner> inner;
  ChatState state = ChatState::Disconnected;
  std::string userId;
};

}  // namespace flickwell::inline platform
