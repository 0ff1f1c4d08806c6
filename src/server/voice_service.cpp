/*
 * Lets a connection into a room's voice channel on the strength of its room pass, then relays
 * audio and text lines between the channel's members. Greet ties the connection to a pass and a
 * name, and Join looks the pass up again and finds or makes the channel under the membership's
 * room key. Leave is the one way out, shared by a request, a change of channel and a spent pass. A
 * channel exists only while it has members.
 */
#include "server/voice_service.h"

#include <type_traits>
#include <vector>

#include "protocol/limits.h"

namespace flickwell::server {
namespace {

using protocol::ErrorCode;
using protocol::MessageType;

// The room's nickname is the typed name, "_" and an id: a player logs in with the typed name only.
bool NameOfNickname(const std::string& displayName, const std::string& nickname) {
  // "Ann" fits the nicknames "Ann" and "Ann_7" but not "Anna_7". The size is compared first, so
  // that the index after the name is a character of the nickname.
  return nickname == displayName || (nickname.size() > displayName.size() && nickname.starts_with(displayName) &&
                                     nickname[displayName.size()] == '_');
}

}  // namespace

// Drops every character but ASCII letters, digits, "_" and ".": "Room #3" becomes "Room3". The
// result may be empty.
std::string VoiceChannelName(std::string_view roomName) {
  std::string kept;
  for (const char c : roomName)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.') kept += c;
  return kept;
}

// Members are plain pointers that the channel does not own, so a peer must go through Leave before
// it is destroyed. Both counters only go up, so a number is not given out again while the channel
// lasts; a channel made anew starts from 1.
struct VoiceChannel {
  std::string name;
  std::map<std::uint32_t, VoicePeer*> members;  // by speaker number
  std::uint32_t nextSpeaker = 1;
  std::uint32_t nextMessageId = 1;
};

VoiceService::VoiceService(ServiceOutput& output, RoomPasses& passes, VoiceServiceSettings settings)
    : ClientService(output, {.flood = settings.flood,
                             .silenceLimitSeconds = settings.silenceLimitSeconds,
                             .hello = MessageType::VoiceHello,
                             .logPrefix = "voice: ",
                             .log = std::move(settings.log)}),
      passes(passes) {
  WatchPasses(passes);
}

VoiceService::~VoiceService() = default;

void VoiceService::Handle(VoicePeer& peer, protocol::Message message, std::string_view) {
  const MessageType type = protocol::TypeOf(message);
  std::visit(
      [&](auto&& request) {
        using Request = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<Request, protocol::VoiceHello>) {
          if (peer.greeted) return Refuse(peer, type, ErrorCode::InvalidRequest, "already logged in");
          Greet(peer, request);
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

void VoiceService::Greet(VoicePeer& peer, const protocol::VoiceHello& hello) {
  if (DroppedForProtocol(peer, hello.protocolVersion)) return;
  if (hello.displayName.empty() || !FitsName(hello.displayName)) return Drop(peer.connection, "a bad display name");
  const RoomMembership* member = passes.Find(hello.roomPass);
  if (!member || !NameOfNickname(hello.displayName, member->nickname)) {
    // Sent before the drop, because what was sent before a close is still delivered and the client
    // can read why it was turned away.
    Refuse(peer, MessageType::VoiceHello, ErrorCode::NotAMember, "the room pass is not that player's");
    return Drop(peer.connection, "no room pass for " + hello.displayName);
  }
  peer.greeted = true;
  peer.displayName = hello.displayName;
  // The pass is kept, not the pointer from Find, which would dangle once the pass is revoked.
  peer.pass = hello.roomPass;
  output.Send(peer.connection, Share(protocol::VoiceWelcome{.displayName = peer.displayName}));
}

void VoiceService::Join(VoicePeer& peer, const protocol::VoiceJoin& request) {
  // Looked up again, since the member may have left the room after logging in here.
  const RoomMembership* member = passes.Find(peer.pass);
  if (!member) return Refuse(peer, MessageType::VoiceJoin, ErrorCode::NotAMember, "no longer in the room");
  // The name only has to match: the channel is the room's own, so two rooms whose names strip to the
  // same channel name still never hear each other.
  if (request.channel != VoiceChannelName(member->roomName))
    return Refuse(peer, MessageType::VoiceJoin, ErrorCode::NotAMember, "that channel is another room's");
  // Must come before the channel is looked up: Leave erases a channel that it empties, and a
  // reference taken earlier could then dangle. A lone member who joins the same channel again gets
  // a new one and is speaker 1 again.
  if (peer.channel) Leave(peer);
  auto& channel = channels[member->room];
  if (!channel) channel = std::make_unique<VoiceChannel>();
  channel->name = request.channel;
  peer.channel = channel.get();
  peer.channelKey = member->room;
  peer.speaker = channel->nextSpeaker++;
  protocol::VoiceJoined joined{.channel = request.channel, .localSpeaker = peer.speaker};
  // The newcomer is added only after both loops. With speakers 1 and 2 present, newcomer 3 is sent
  // a list of 1 and 2, those two hear that 3 arrived, and nobody is told of themselves as someone
  // else.
  for (const auto& [speaker, other] : channel->members)
    joined.participants.push_back({.speaker = speaker, .name = other->displayName});
  const SharedMessage arrived =
      Share(protocol::VoiceParticipantJoined{.participant = {.speaker = peer.speaker, .name = peer.displayName}});
  for (const auto& [speaker, other] : channel->members) output.Send(other->connection, arrived);
  channel->members[peer.speaker] = &peer;
  output.Send(peer.connection, Share(joined));
}

void VoiceService::Leave(VoicePeer& peer) {
  // Leaving without a channel does nothing, so a VoiceLeave request is answered with VoiceLeft
  // either way.
  if (!peer.channel) return;
  VoiceChannel& channel = *peer.channel;
  // Taken out first, so that the leaver is not sent the notice of its own going.
  channel.members.erase(peer.speaker);
  const SharedMessage left = Share(protocol::VoiceParticipantLeft{.speaker = peer.speaker});
  for (const auto& [speaker, other] : channel.members) output.Send(other->connection, left);
  // Destroys the channel when the last member goes, so `channel` is not used below; the key is
  // cleared only after it has served here.
  if (channel.members.empty()) channels.erase(peer.channelKey);
  peer.channel = nullptr;
  peer.channelKey.clear();
  peer.speaker = 0;
}

void VoiceService::Relay(VoicePeer& peer, const protocol::VoiceAudio& audio) {
  // Speech from outside a channel is late from a leave or a mute, no fault worth an answer.
  if (!peer.channel || audio.frame.empty() || audio.frame.size() > protocol::kMaxVoiceFrameBytes) return;
  // Encoded once for all listeners. The speaker number is the one that Join gave out, not one the
  // client sends.
  const SharedMessage frame =
      Share(protocol::VoiceAudioFrom{.speaker = peer.speaker, .sequence = audio.sequence, .frame = audio.frame});
  for (const auto& [speaker, other] : peer.channel->members)
    if (other != &peer) output.Send(other->connection, frame);
}

void VoiceService::Say(VoicePeer& peer, const protocol::VoiceText& text) {
  // The null check has to stand first, since the channel's name is read through the pointer.
  if (!peer.channel || text.channel != peer.channel->name)
    return Refuse(peer, MessageType::VoiceText, ErrorCode::NotAMember, "join the channel first");
  if (text.message.size() > protocol::kMaxChatLineBytes)
    return Refuse(peer, MessageType::VoiceText, ErrorCode::InvalidRequest, "the line is too long");
  // The sender's name is the one checked at login. Message ids count up from 1 within each
  // channel.
  const SharedMessage line = Share(protocol::VoiceTextFrom{.channel = text.channel,
                                                           .sender = peer.displayName,
                                                           .message = text.message,
                                                           .messageId = peer.channel->nextMessageId++});
  // Unlike audio, a line also goes back to its sender, who learns its message id that way.
  for (const auto& [speaker, other] : peer.channel->members) output.Send(other->connection, line);
}

// The connection stays open and logged in, but its pass no longer finds a member, so a later Join
// is refused. A peer without a channel is told nothing.
void VoiceService::PassSpent(VoicePeer& peer) {
  if (!peer.channel) return;
  Leave(peer);
  output.Send(peer.connection, Share(protocol::VoiceLeft{}));
}

void VoiceService::Tick(double now) { DropSilent(now, "silent for too long"); }

}  // namespace flickwell::server
