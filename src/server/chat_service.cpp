#include "server/chat_service.h"

#include <type_traits>
#include <vector>

#include "protocol/limits.h"
#include "protocol/message_codec.h"
#include "server/client_admission.h"

namespace flickwell::server {
namespace {

using protocol::ErrorCode;
using protocol::MessageType;

SharedMessage Share(const protocol::Message& message) {
  return std::make_shared<const std::string>(protocol::Encode(message));
}

bool FitsName(const std::string& text) { return text.size() <= protocol::kMaxNameBytes; }

// Channel keys begin with their kind, so an open channel never shares a key with a room's.
const std::string kOpenPrefix = "open|";
const std::string kRoomPrefix = "room|";

}  // namespace

struct ChatService::Peer {
  Peer(ConnectionId connection, const FloodLimits& limits, double now)
      : connection(connection), flood(limits, now), lastHeard(now) {}

  ConnectionId connection;
  FloodGuard flood;
  double lastHeard;
  bool greeted = false;
  std::string userId;    // the room nickname that the pass proved
  std::string pass;      // spent once its holder leaves the room
  std::string lobbyKey;  // application id and version: the open channels are per lobby
  std::int32_t status = 0;
  std::set<std::string> channels;  // keys
};

ChatService::ChatService(ServiceOutput& output, RoomPasses& passes, ChatServiceSettings settings)
    : output(output), passes(passes), settings(std::move(settings)) {
  passes.OnRevoked([this](const std::string& pass) { PassRevoked(pass); });
}

ChatService::~ChatService() = default;

void ChatService::Log(const std::string& line) const {
  if (settings.log) settings.log("chat: " + line);
}

void ChatService::Open(ConnectionId connection, double now) {
  peers[connection] = std::make_unique<Peer>(connection, settings.flood, now);
}

void ChatService::Receive(ConnectionId connection, std::string_view bytes, double now) {
  const auto found = peers.find(connection);
  if (found == peers.end()) return;
  Peer& peer = *found->second;
  peer.lastHeard = now;
  auto admitted = AdmitClientMessage(bytes, peer.flood, now, peer.greeted, MessageType::ChatHello);
  if (auto* refusal = std::get_if<Refusal>(&admitted)) return Drop(connection, refusal->reason);
  Handle(peer, std::move(std::get<protocol::Message>(admitted)));
}

void ChatService::Handle(Peer& peer, protocol::Message message) {
  const MessageType type = protocol::TypeOf(message);
  std::visit(
      [&](auto&& request) {
        using Request = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<Request, protocol::ChatHello>) {
          if (peer.greeted) return Refuse(peer, type, ErrorCode::InvalidRequest, "already greeted");
          Greet(peer, request);
        } else if constexpr (std::is_same_v<Request, protocol::Ping>) {
          output.Send(peer.connection, Share(protocol::Pong{.token = request.token}));
        } else if constexpr (std::is_same_v<Request, protocol::ChatSubscribe>) {
          Subscribe(peer, request);
        } else if constexpr (std::is_same_v<Request, protocol::ChatUnsubscribe>) {
          const std::string key = ChannelKey(peer, request.channel, request.roomChannel);
          if (!key.empty()) Unsubscribe(peer, key);
        } else if constexpr (std::is_same_v<Request, protocol::ChatPublish>) {
          Publish(peer, request);
        } else if constexpr (std::is_same_v<Request, protocol::ChatSetStatus>) {
          peer.status = request.status;
        } else {
          Refuse(peer, type, ErrorCode::InvalidRequest, "not a request of the text chat");
        }
      },
      std::move(message));
}

void ChatService::Greet(Peer& peer, const protocol::ChatHello& hello) {
  if (hello.protocolVersion != protocol::kProtocolVersion) {
    Refuse(peer, MessageType::ChatHello, ErrorCode::WrongProtocol,
           "this server speaks protocol " + std::to_string(protocol::kProtocolVersion));
    return Drop(peer.connection, "protocol " + std::to_string(hello.protocolVersion) + " is not spoken here");
  }
  if (!FitsName(hello.appId) || !FitsName(hello.gameVersion) || !FitsName(hello.userId))
    return Drop(peer.connection, "a name in the hello is too long");
  const RoomMembership* member = passes.Find(hello.roomPass);
  // The name a line shows is the one the room knows: nobody writes under another's.
  if (!member || member->nickname != hello.userId) {
    Refuse(peer, MessageType::ChatHello, ErrorCode::NotAMember, "the room pass is not that player's");
    return Drop(peer.connection, "no room pass for " + hello.userId);
  }
  peer.greeted = true;
  peer.userId = hello.userId;
  peer.pass = hello.roomPass;
  peer.lobbyKey = hello.appId + '\0' + hello.gameVersion;
  output.Send(peer.connection, Share(protocol::ChatWelcome{.userId = peer.userId}));
}

std::string ChatService::ChannelKey(const Peer& peer, const std::string& channel, bool roomChannel) const {
  if (!roomChannel) return kOpenPrefix + peer.lobbyKey + '\0' + channel;
  const RoomMembership* member = passes.Find(peer.pass);
  if (!member || member->roomName != channel) return {};
  return kRoomPrefix + member->room;
}

void ChatService::Subscribe(Peer& peer, const protocol::ChatSubscribe& request) {
  if (request.channel.empty() || !FitsName(request.channel))
    return Refuse(peer, MessageType::ChatSubscribe, ErrorCode::InvalidRequest, "bad channel name");
  const std::string key = ChannelKey(peer, request.channel, request.roomChannel);
  if (key.empty())
    return Refuse(peer, MessageType::ChatSubscribe, ErrorCode::NotAMember, "that room's channel is for its players");
  auto& members = channels[key];
  const bool fresh = members.insert(peer.connection).second;
  peer.channels.insert(key);
  output.Send(peer.connection,
              Share(protocol::ChatSubscribed{.channel = request.channel, .roomChannel = request.roomChannel}));
  if (!fresh) return;
  const SharedMessage joined = Share(protocol::ChatUserSubscribed{
      .channel = request.channel, .roomChannel = request.roomChannel, .user = peer.userId});
  for (const ConnectionId other : members)
    if (other != peer.connection) output.Send(other, joined);
}

void ChatService::Unsubscribe(Peer& peer, const std::string& key) {
  peer.channels.erase(key);
  const auto found = channels.find(key);
  if (found == channels.end()) return;
  found->second.erase(peer.connection);
  if (found->second.empty()) channels.erase(found);
}

void ChatService::Publish(Peer& peer, const protocol::ChatPublish& request) {
  if (request.message.size() > protocol::kMaxChatLineBytes)
    return Refuse(peer, MessageType::ChatPublish, ErrorCode::InvalidRequest, "the line is too long");
  const std::string key = ChannelKey(peer, request.channel, request.roomChannel);
  const auto found = key.empty() ? channels.end() : channels.find(key);
  if (found == channels.end() || !found->second.contains(peer.connection))
    return Refuse(peer, MessageType::ChatPublish, ErrorCode::NotAMember, "subscribe to the channel first");
  // The sender hears its own line back too: that is how it knows the line went out.
  const SharedMessage lines =
      Share(protocol::ChatMessages{.channel = request.channel,
                                   .roomChannel = request.roomChannel,
                                   .lines = {protocol::ChatLine{.sender = peer.userId, .message = request.message}}});
  for (const ConnectionId member : found->second) output.Send(member, lines);
}

void ChatService::PassRevoked(const std::string& pass) {
  // The member left the room: its room channel closes to it, the open ones stay.
  for (auto& [connection, peer] : peers) {
    if (peer->pass != pass) continue;
    std::vector<std::string> roomKeys;
    for (const std::string& key : peer->channels)
      if (key.starts_with(kRoomPrefix)) roomKeys.push_back(key);
    for (const std::string& key : roomKeys) Unsubscribe(*peer, key);
  }
}

void ChatService::Refuse(Peer& peer, MessageType request, ErrorCode code, const std::string& text) {
  Log("connection " + std::to_string(peer.connection) + ": refused " + protocol::MessageName(request) + ": " + text);
  output.Send(peer.connection,
              Share(protocol::Error{.code = static_cast<std::int32_t>(code), .request = request, .text = text}));
}

void ChatService::Drop(ConnectionId connection, const std::string& reason) {
  const auto found = peers.find(connection);
  if (found == peers.end()) return;
  Log("connection " + std::to_string(connection) + " closed: " + reason);
  output.Send(connection, Share(protocol::Error{.code = static_cast<std::int32_t>(ErrorCode::InvalidRequest),
                                                .request = MessageType::ChatHello,
                                                .text = "closed: " + reason}));
  output.Close(connection, reason);
  Forget(*found->second);
  peers.erase(found);
}

void ChatService::Closed(ConnectionId connection, double) {
  const auto found = peers.find(connection);
  if (found == peers.end()) return;
  Forget(*found->second);
  peers.erase(found);
}

void ChatService::Forget(Peer& peer) {
  const auto keys = peer.channels;
  for (const std::string& key : keys) Unsubscribe(peer, key);
}

void ChatService::Tick(double now) {
  std::vector<ConnectionId> silent;
  for (const auto& [connection, peer] : peers)
    if (now - peer->lastHeard > settings.silenceLimitSeconds) silent.push_back(connection);
  for (const ConnectionId connection : silent) Drop(connection, "silent for too long");
}

}  // namespace flickwell::server
