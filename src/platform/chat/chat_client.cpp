/*
 * Runs the chat connection: requests are encoded and sent over a socket at once, and what comes
 * back is handled when Service is called. Connect opens the socket and sends the hello, and the
 * server's welcome, met in Service, makes the state Connected. Service also watches for broken
 * messages, a closed socket and timeouts, and ends the connection on them. Listener callbacks may
 * call Disconnect, so the state is looked at again after they run.
 */
#include <algorithm>
#include <type_traits>

#include "platform/chat.h"
#include "protocol/limits.h"
#include "protocol/message_codec.h"

namespace flickwell::inline platform {

struct ChatClient::Inner {
  Network& network;
  ChatListener& listener;
  ChatClientSettings settings;
  std::unique_ptr<Socket> socket;
  double now = 0;
  // Negative until the first Service after Connect, which sets it to its own time.
  double connectStarted = -1;
  double lastHeard = 0;
  double lastSent = 0;
  double lastPing = 0;
  std::uint32_t nextPing = 1;
  // What the server gave as its reason before closing; it is preferred to the socket's own reason.
  std::string closeCause;

  Inner(Network& network, ChatListener& listener) : network(network), listener(listener) {}

  // Without a socket the message is dropped silently; the public calls check the state first.
  void Send(const protocol::Message& message) {
    if (!socket) return;
    socket->Send(protocol::Encode(message));
    lastSent = now;
  }
};

ChatClient::ChatClient(Network& network, ChatListener& listener) : inner(std::make_unique<Inner>(network, listener)) {}

// Defined here, where Inner is complete, as unique_ptr needs. The listener isn't told.
ChatClient::~ChatClient() = default;

// Refused unless disconnected. The hello is sent before the listener hears of the new state, so a
// Subscribe made from that callback follows it.
bool ChatClient::Connect(const ChatClientSettings& settings, const std::string& id, const std::string& roomPass) {
  if (state != ChatState::Disconnected) return false;
  inner->settings = settings;
  inner->closeCause.clear();
  userId = id;
  inner->socket = inner->network.OpenSocket(settings.serverUrl);
  inner->connectStarted = -1;
  state = ChatState::Connecting;
  inner->Send(protocol::ChatHello{.protocolVersion = protocol::kProtocolVersion,
                                  .appId = settings.appId,
                                  .gameVersion = settings.appVersion,
                                  .userId = userId,
                                  .roomPass = roomPass});
  inner->listener.OnChatStateChange(state);
  return true;
}

void ChatClient::Disconnect() {
  if (state == ChatState::Disconnected) return;
  inner->socket.reset();
  // The state changes before the callbacks, so a Disconnect called from inside them returns at
  // once.
  state = ChatState::Disconnected;
  inner->listener.OnChatStateChange(state);
  inner->listener.OnDisconnected("disconnected by this device");
}

bool ChatClient::Subscribe(const ChatChannel& channel) {
  if (state == ChatState::Disconnected || channel.name.empty()) return false;
  inner->Send(protocol::ChatSubscribe{.channel = channel.name, .roomChannel = channel.room});
  return true;
}

// The listener is told within this call, without waiting for the server to answer.
bool ChatClient::Unsubscribe(const ChatChannel& channel) {
  if (state == ChatState::Disconnected) return false;
  inner->Send(protocol::ChatUnsubscribe{.channel = channel.name, .roomChannel = channel.room});
  inner->listener.OnUnsubscribed(channel);
  return true;
}

// The limit counts bytes, not characters: a letter outside ASCII takes two or more in UTF-8.
bool ChatClient::PublishMessage(const ChatChannel& channel, const std::string& message) {
  if (state == ChatState::Disconnected || message.size() > protocol::kMaxChatLineBytes) return false;
  inner->Send(protocol::ChatPublish{.channel = channel.name, .roomChannel = channel.room, .message = message});
  return true;
}

bool ChatClient::SetOnlineStatus(ChatStatus status, const std::string& message) {
  if (state == ChatState::Disconnected) return false;
  inner->Send(protocol::ChatSetStatus{.status = static_cast<std::int32_t>(status), .message = message});
  return true;
}

void ChatClient::Service(double now) {
  Inner& in = *inner;
  in.now = now;
  if (!in.socket) return;
  // Connect is given no time, so the timeouts count from here. With the first Service at 100 and a
  // connect timeout of 10, the attempt is dropped once `now` passes 110.
  if (in.connectStarted < 0) {
    in.connectStarted = now;
    in.lastHeard = now;
  }
  std::vector<protocol::Message> arrived;
  bool broken = false;
  std::string brokenReason;
  // The socket is emptied before any callback runs, since a callback may disconnect and destroy
  // it.
  while (auto bytes = in.socket->Receive()) {
    in.lastHeard = now;
    auto decoded = protocol::Decode(*bytes);
    if (auto* error = std::get_if<protocol::DecodeError>(&decoded)) {
      // Messages decoded before the broken one are still handled below; only then is the
      // connection dropped.
      broken = true;
      brokenReason = "the server sent a broken message: " + error->reason;
      break;
    }
    arrived.push_back(std::move(std::get<protocol::Message>(decoded)));
  }

  // Lines that came together on one channel are told together, in order of first arrival.
  std::vector<std::pair<ChatChannel, std::pair<std::vector<std::string>, std::vector<std::string>>>> batches;
  const auto flushLines = [&] {
    for (auto& [channel, lines] : batches) in.listener.OnGetMessages(channel, lines.first, lines.second);
    batches.clear();
  };
  for (auto& message : arrived) {
    if (state == ChatState::Disconnected) return;  // a callback disconnected
    std::visit(
        [&](auto&& event) {
          using Event = std::decay_t<decltype(event)>;
          if constexpr (std::is_same_v<Event, protocol::ChatMessages>) {
            const ChatChannel channel{event.channel, event.roomChannel};
            // If lines come as A1, B1, A2 on channels A and B, the listener gets A1 and A2 in one
            // call and then B1 in another.
            auto found =
                std::find_if(batches.begin(), batches.end(), [&](const auto& b) { return b.first == channel; });
            if (found == batches.end()) found = batches.insert(batches.end(), {channel, {}});
            for (auto& line : event.lines) {
              found->second.first.push_back(std::move(line.sender));
              found->second.second.push_back(std::move(line.message));
            }
            return;
          }
          // Lines gathered so far are told before any other kind of message is handled, so they
          // keep their place before it.
          flushLines();
          if constexpr (std::is_same_v<Event, protocol::ChatWelcome>) {
            state = ChatState::Connected;
            in.listener.OnChatStateChange(state);
            in.listener.OnConnected();
          } else if constexpr (std::is_same_v<Event, protocol::ChatSubscribed>) {
            in.listener.OnSubscribed({event.channel, event.roomChannel});
          } else if constexpr (std::is_same_v<Event, protocol::ChatUserSubscribed>) {
            in.listener.OnUserSubscribed({event.channel, event.roomChannel}, event.user);
          } else if constexpr (std::is_same_v<Event, protocol::Error>) {
            // An error with this prefix isn't a refused request: its text is kept as the cause to
            // tell when the socket closes.
            if (event.text.starts_with("closed: "))
              in.closeCause = event.text;
            else
              in.listener.OnRefused(event.code, event.text);
          }
        },
        std::move(message));
  }
  if (state == ChatState::Disconnected) return;
  flushLines();
  // The last lines told may have made the listener disconnect, which leaves no socket for the
  // checks below.
  if (state == ChatState::Disconnected || !in.socket) return;

  // `cause` must not refer to anything inside the socket, which is destroyed first.
  const auto drop = [&](const std::string& cause) {
    in.socket.reset();
    state = ChatState::Disconnected;
    in.listener.OnChatStateChange(state);
    in.listener.OnDisconnected(cause);
  };
  if (broken) return drop(brokenReason);
  // Looked at only after the messages were handled, so lines that came just before the close still
  // reach the listener.
  if (in.socket->GetState() == Socket::State::Closed) {
    const std::string cause = in.closeCause.empty() ? in.socket->CloseReason() : in.closeCause;
    return drop(cause.empty() ? "the connection was lost" : cause);
  }
  if (state == ChatState::Connecting && now - in.connectStarted > in.settings.connectTimeoutSeconds)
    return drop("the chat server could not be reached");
  // Any message counts as a sign of life, and so does the first Service. With the default of 15
  // seconds, one last heard at 100 is given up once `now` passes 115.
  if (now - in.lastHeard > in.settings.silenceLimitSeconds) return drop("the chat server went silent");
  // The pong keeps the server heard from in a quiet channel.
  if (state == ChatState::Connected && now - in.lastPing >= in.settings.pingIntervalSeconds) {
    in.Send(protocol::Ping{.token = in.nextPing++});
    in.lastPing = now;
  }
}

}  // namespace flickwell::inline platform
