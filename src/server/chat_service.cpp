/*
 * Passes lines of text between connections that share a channel, where a channel is a string key
 * mapped to the ids of its subscribers. Requests reach Handle after the base class has admitted
 * them, and go by type to the method that serves them. A hello has to come first, as Greet fills
 * in the user id, pass and lobby key from which the other methods build keys and lines. Membership
 * is held twice, in the peer's own key set and in the channel map; Subscribe and Unsubscribe
 * change both together, so a leaving peer's channels are found without searching the map.
 */
#include "server/chat_service.h"

#include <type_traits>
#include <vector>

#include "protocol/limits.h"

namespace flickwell::server {
namespace {

using protocol::ErrorCode;
using protocol::MessageType;

// Channel keys begin with their kind, so an open channel never shares a key with a room's.
const std::string kOpenPrefix = "open|";
// PassSpent also tells a peer's room channels from its open ones by this prefix.
const std::string kRoomPrefix = "room|";

}  // namespace

ChatService::ChatService(ServiceOutput& output, RoomPasses& passes, ChatServiceSettings settings)
    : ClientService(output, {.flood = settings.flood,
                             .silenceLimitSeconds = settings.silenceLimitSeconds,
                             .hello = MessageType::ChatHello,
                             .logPrefix = "chat: ",
                             .log = std::move(settings.log)}),
      passes(passes) {
  // The handler registered here captures this service, so a pass must not be revoked once the
  // service is destroyed.
  WatchPasses(passes);
}

ChatService::~ChatService() = default;

void ChatService::Handle(ChatPeer& peer, protocol::Message message, std::string_view) {
  const MessageType type = protocol::TypeOf(message);
  std::visit(
      [&](auto&& request) {
        using Request = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<Request, protocol::ChatHello>) {
          // A second hello could change the user id and lobby key while the peer still sits in
          // channels under the old ones.
          if (peer.greeted) return Refuse(peer, type, ErrorCode::InvalidRequest, "already greeted");
          Greet(peer, request);
        } else if constexpr (std::is_same_v<Request, protocol::ChatSubscribe>) {
          Subscribe(peer, request);
        } else if constexpr (std::is_same_v<Request, protocol::ChatUnsubscribe>) {
          const std::string key = ChannelKey(peer, request.channel, request.roomChannel);
          // An empty key means a room channel that is not the peer's; the request is then ignored
          // without an Error.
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

void ChatService::Greet(ChatPeer& peer, const protocol::ChatHello& hello) {
  // True means the peer has already been destroyed, so nothing may touch it after this.
  if (DroppedForProtocol(peer, hello.protocolVersion)) return;
  if (!FitsName(hello.appId) || !FitsName(hello.gameVersion) || !FitsName(hello.userId))
    return Drop(peer.connection, "a name in the hello is too long");
  const RoomMembership* member = passes.Find(hello.roomPass);
  // The name a line shows is the one the room knows: nobody writes under another's.
  if (!member || member->nickname != hello.userId) {
    // The Error that Drop sends carries InvalidRequest, so the client learns of NotAMember only
    // from this one, sent before it.
    Refuse(peer, MessageType::ChatHello, ErrorCode::NotAMember, "the room pass is not that player's");
    return Drop(peer.connection, "no room pass for " + hello.userId);
  }
  peer.greeted = true;
  peer.userId = hello.userId;
  peer.pass = hello.roomPass;
  // The zero byte keeps the parts apart: without it "ab" with "c" and "a" with "bc" would give the
  // same lobby.
  peer.lobbyKey = hello.appId + '\0' + hello.gameVersion;
  output.Send(peer.connection, Share(protocol::ChatWelcome{.userId = peer.userId}));
}

std::string ChatService::ChannelKey(const ChatPeer& peer, const std::string& channel, bool roomChannel) const {
  if (!roomChannel) return kOpenPrefix + peer.lobbyKey + '\0' + channel;
  // The pass is looked up again for each request, so a revoked one stops working at once. The
  // client names the room by roomName, but the key is made from the membership's own `room`.
  const RoomMembership* member = passes.Find(peer.pass);
  if (!member || member->roomName != channel) return {};
  return kRoomPrefix + member->room;
}

void ChatService::Subscribe(ChatPeer& peer, const protocol::ChatSubscribe& request) {
  if (request.channel.empty() || !FitsName(request.channel))
    return Refuse(peer, MessageType::ChatSubscribe, ErrorCode::InvalidRequest, "bad channel name");
  const std::string key = ChannelKey(peer, request.channel, request.roomChannel);
  if (key.empty())
    return Refuse(peer, MessageType::ChatSubscribe, ErrorCode::NotAMember, "that room's channel is for its players");
  // This creates the channel on first use, so it comes after the checks: a refused request leaves
  // no empty channel behind.
  auto& members = channels[key];
  const bool fresh = members.insert(peer.connection).second;
  peer.channels.insert(key);
  output.Send(peer.connection,
              Share(protocol::ChatSubscribed{.channel = request.channel, .roomChannel = request.roomChannel}));
  // A repeated subscribe is confirmed again but not announced to the others a second time.
  if (!fresh) return;
  const SharedMessage joined = Share(protocol::ChatUserSubscribed{
      .channel = request.channel, .roomChannel = request.roomChannel, .user = peer.userId});
  for (const ConnectionId other : members)
    if (other != peer.connection) output.Send(other, joined);
}

void ChatService::Unsubscribe(ChatPeer& peer, const std::string& key) {
  // `key` must not refer to an element of peer.channels: this erase would destroy the string that
  // the next line reads. Callers that walk the set therefore pass copies.
  peer.channels.erase(key);
  const auto found = channels.find(key);
  if (found == channels.end()) return;
  found->second.erase(peer.connection);
  // An empty channel is removed, so the map does not keep every name that was ever used.
  if (found->second.empty()) channels.erase(found);
}

void ChatService::Publish(ChatPeer& peer, const protocol::ChatPublish& request) {
  if (request.message.size() > protocol::kMaxChatLineBytes)
    return Refuse(peer, MessageType::ChatPublish, ErrorCode::InvalidRequest, "the line is too long");
  const std::string key = ChannelKey(peer, request.channel, request.roomChannel);
  // A find, not an index, so that publishing does not create a channel. An empty key ends in the
  // same refusal as a missing subscription.
  const auto found = key.empty() ? channels.end() : channels.find(key);
  if (found == channels.end() || !found->second.contains(peer.connection))
    return Refuse(peer, MessageType::ChatPublish, ErrorCode::NotAMember, "subscribe to the channel first");
  // The sender hears its own line back too: that is how it knows the line went out.
  const SharedMessage lines =
      Share(protocol::ChatMessages{.channel = request.channel,
                                   .roomChannel = request.roomChannel,
                                   .lines = {protocol::ChatLine{.sender = peer.userId, .message = request.message}}});
  // The host reports a connection lost during a Send only after the current call has returned, so
  // the set does not change under this loop.
  for (const ConnectionId member : found->second) output.Send(member, lines);
}

void ChatService::PassSpent(ChatPeer& peer) {
  // The keys are copied first because Unsubscribe erases from the set being walked.
  std::vector<std::string> roomKeys;
  for (const std::string& key : peer.channels)
    if (key.starts_with(kRoomPrefix)) roomKeys.push_back(key);
  for (const std::string& key : roomKeys) Unsubscribe(peer, key);
}

void ChatService::Forget(ChatPeer& peer) {
  const auto keys = peer.channels;
  for (const std::string& key : keys) Unsubscribe(peer, key);
}

void ChatService::Tick(double now) { DropSilent(now, "silent for too long"); }

}  // namespace flickwell::server
