#include "server/voice_service.h"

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

// The room's nickname is the typed name, "_" and an id: a player logs in with the typed name only.
bool NameOfNickname(const std::string& displayName, const std::string& nickname) {
  return nickname == displayName || (nickname.size() > displayName.size() && nickname.starts_with(displayName) &&
                                     nickname[displayName.size()] == '_');
}

}  // namespace

std::string VoiceChannelName(std::string_view roomName) {
  std::string kept;
  for (const char c : roomName)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.') kept += c;
  return kept;
}

struct VoiceService::Peer {
  Peer(ConnectionId connection, const FloodLimits& limits, double now)
      : connection(connection), flood(limits, now), lastHeard(now) {}

  ConnectionId connection;
  FloodGuard flood;
  double lastHeard;
  bool greeted = false;
  std::string displayName;
  std::string pass;
  Channel* channel = nullptr;
  std::string channelKey;
  std::uint32_t speaker = 0;
};

struct VoiceService::Channel {
  std::string name;
  std::map<std::uint32_t, Peer*> members;  // by speaker number
  std::uint32_t nextSpeaker = 1;
  std::uint32_t nextMessageId = 1;
};

VoiceService::VoiceService(ServiceOutput& output, RoomPasses& passes, VoiceServiceSettings settings)
    : output(output), passes(passes), settings(std::move(settings)) {
  passes.OnRevoked([this](const std::string& pass) { PassRevoked(pass); });
}

VoiceService::~VoiceService() = default;

void VoiceService::Log(const std::string& line) const {
  if (settings.log) settings.log("voice: " + line);
}

void VoiceService::Open(ConnectionId connection, double now) {
  peers[connection] = std::make_unique<Peer>(connection, settings.flood, now);
}

void VoiceService::Receive(ConnectionId connection, std::string_view bytes, double now) {
  const auto found = peers.find(connection);
  if (found == peers.end()) return;
  Peer& peer = *found->second;
  peer.lastHeard = now;
  auto admitted = AdmitClientMessage(bytes, peer.flood, now, peer.greeted, MessageType::VoiceHello);
  if (auto* refusal = std::get_if<Refusal>(&admitted)) return Drop(connection, refusal->reason);
  Handle(peer, std::move(std::get<protocol::Message>(admitted)));
}

void VoiceService::Handle(Peer& peer, protocol::Message message) {
  const MessageType type = protocol::TypeOf(message);
  std::visit(
      [&](auto&& request) {
        using Request = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<Request, protocol::VoiceHello>) {
          if (peer.greeted) return Refuse(peer, type, ErrorCode::InvalidRequest, "already logged in");
          Greet(peer, request);
        } else if constexpr (std::is_same_v<Request, protocol::Ping>) {
          output.Send(peer.connection, Share(protocol::Pong{.token = request.token}));
        } else if constexpr (std::is_same_v<Request, protocol::VoiceJoin>) {
          Join(peer, request);
        } else if constexpr (std::is_same_v<Request, protocol::VoiceLeave>) {
          Leave(peer);
          output.Send(peer.connection, Share(protocol::VoiceLeft{}));
        } else if constexpr (std::is_same_v<Request, protocol::VoiceAudio>) {
          Relay(peer, request);
        } else if constexpr (std::is_same_v<Request, protocol::VoiceText>) {
          Say(peer, request);
        } else {
          Refuse(peer, type, ErrorCode::InvalidRequest, "not a request of the voice service");
        }
      },
      std::move(message));
}

void VoiceService::Greet(Peer& peer, const protocol::VoiceHello& hello) {
  if (hello.protocolVersion != protocol::kProtocolVersion) {
    Refuse(peer, MessageType::VoiceHello, ErrorCode::WrongProtocol,
           "this server speaks protocol " + std::to_string(protocol::kProtocolVersion));
    return Drop(peer.connection, "protocol " + std::to_string(hello.protocolVersion) + " is not spoken here");
  }
  if (hello.displayName.empty() || !FitsName(hello.displayName)) return Drop(peer.connection, "a bad display name");
  const RoomMembership* member = passes.Find(hello.roomPass);
  if (!member || !NameOfNickname(hello.displayName, member->nickname)) {
    Refuse(peer, MessageType::VoiceHello, ErrorCode::NotAMember, "the room pass is not that player's");
    return Drop(peer.connection, "no room pass for " + hello.displayName);
  }
  peer.greeted = true;
  peer.displayName = hello.displayName;
  peer.pass = hello.roomPass;
  output.Send(peer.connection, Share(protocol::VoiceWelcome{.displayName = peer.displayName}));
}

void VoiceService::Join(Peer& peer, const protocol::VoiceJoin& request) {
  const RoomMembership* member = passes.Find(peer.pass);
  if (!member) return Refuse(peer, MessageType::VoiceJoin, ErrorCode::NotAMember, "no longer in the room");
  // The name only has to match: the channel is the room's own, so two rooms whose names strip to the
  // same channel name still never hear each other.
  if (request.channel != VoiceChannelName(member->roomName))
    return Refuse(peer, MessageType::VoiceJoin, ErrorCode::NotAMember, "that channel is another room's");
  if (peer.channel) Leave(peer);
  auto& channel = channels[member->room];
  if (!channel) channel = std::make_unique<Channel>();
  channel->name = request.channel;
  peer.channel = channel.get();
  peer.channelKey = member->room;
  peer.speaker = channel->nextSpeaker++;
  protocol::VoiceJoined joined{.channel = request.channel, .localSpeaker = peer.speaker};
  for (const auto& [speaker, other] : channel->members)
    joined.participants.push_back({.speaker = speaker, .name = other->displayName});
  const SharedMessage arrived =
      Share(protocol::VoiceParticipantJoined{.participant = {.speaker = peer.speaker, .name = peer.displayName}});
  for (const auto& [speaker, other] : channel->members) output.Send(other->connection, arrived);
  channel->members[peer.speaker] = &peer;
  output.Send(peer.connection, Share(joined));
}

void VoiceService::Leave(Peer& peer) {
  if (!peer.channel) return;
  Channel& channel = *peer.channel;
  channel.members.erase(peer.speaker);
  const SharedMessage left = Share(protocol::VoiceParticipantLeft{.speaker = peer.speaker});
  for (const auto& [speaker, other] : channel.members) output.Send(other->connection, left);
  if (channel.members.empty()) channels.erase(peer.channelKey);
  peer.channel = nullptr;
  peer.channelKey.clear();
  peer.speaker = 0;
}

void VoiceService::Relay(Peer& peer, const protocol::VoiceAudio& audio) {
  // Speech from outside a channel is late from a leave or a mute, no fault worth an answer.
  if (!peer.channel || audio.frame.empty() || audio.frame.size() > protocol::kMaxVoiceFrameBytes) return;
  const SharedMessage frame =
      Share(protocol::VoiceAudioFrom{.speaker = peer.speaker, .sequence = audio.sequence, .frame = audio.frame});
  for (const auto& [speaker, other] : peer.channel->members)
    if (other != &peer) output.Send(other->connection, frame);
}

void VoiceService::Say(Peer& peer, const protocol::VoiceText& text) {
  if (!peer.channel || text.channel != peer.channel->name)
    return Refuse(peer, MessageType::VoiceText, ErrorCode::NotAMember, "join the channel first");
  if (text.message.size() > protocol::kMaxChatLineBytes)
    return Refuse(peer, MessageType::VoiceText, ErrorCode::InvalidRequest, "the line is too long");
  const SharedMessage line = Share(protocol::VoiceTextFrom{.channel = text.channel,
                                                           .sender = peer.displayName,
                                                           .message = text.message,
                                                           .messageId = peer.channel->nextMessageId++});
  for (const auto& [speaker, other] : peer.channel->members) output.Send(other->connection, line);
}

void VoiceService::PassRevoked(const std::string& pass) {
  for (auto& [connection, peer] : peers) {
    if (peer->pass != pass || !peer->channel) continue;
    Leave(*peer);
    output.Send(connection, Share(protocol::VoiceLeft{}));
  }
}

void VoiceService::Refuse(Peer& peer, MessageType request, ErrorCode code, const std::string& text) {
  Log("connection " + std::to_string(peer.connection) + ": refused " + protocol::MessageName(request) + ": " + text);
  output.Send(peer.connection,
              Share(protocol::Error{.code = static_cast<std::int32_t>(code), .request = request, .text = text}));
}

void VoiceService::Drop(ConnectionId connection, const std::string& reason) {
  const auto found = peers.find(connection);
  if (found == peers.end()) return;
  Log("connection " + std::to_string(connection) + " closed: " + reason);
  output.Send(connection, Share(protocol::Error{.code = static_cast<std::int32_t>(ErrorCode::InvalidRequest),
                                                .request = MessageType::VoiceHello,
                                                .text = "closed: " + reason}));
  output.Close(connection, reason);
  Leave(*found->second);
  peers.erase(found);
}

void VoiceService::Closed(ConnectionId connection, double) {
  const auto found = peers.find(connection);
  if (found == peers.end()) return;
  Leave(*found->second);
  peers.erase(found);
}

void VoiceService::Tick(double now) {
  std::vector<ConnectionId> silent;
  for (const auto& [connection, peer] : peers)
    if (now - peer->lastHeard > settings.silenceLimitSeconds) silent.push_back(connection);
  for (const ConnectionId connection : silent) Drop(connection, "silent for too long");
}

}  // namespace flickwell::server
