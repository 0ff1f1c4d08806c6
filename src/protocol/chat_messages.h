#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The messages of the two chat services: the text chat (channels of lines) and the voice service
// (a room's channel of speech and lines). Both ride their own WebSocket beside the room connection and
// prove room membership with the pass that the room service gave.
namespace flickwell::protocol {

// Text chat, from the client.
struct ChatHello {
  std::uint32_t protocolVersion = 0;
  std::string appId;
  std::string gameVersion;
  std::string userId;    // the room nickname; the pass must be that member's
  std::string roomPass;  // from RoomPass
  static void Fields(auto& io, auto& m) { io(m.protocolVersion, m.appId, m.gameVersion, m.userId, m.roomPass); }
  bool operator==(const ChatHello&) const = default;
};

// A room channel is the pass holder's own room, named by its full name; any other is open to all of
// the application's players. The two never share lines, whatever their names.
struct ChatSubscribe {
  std::string channel;
  bool roomChannel = false;
  static void Fields(auto& io, auto& m) { io(m.channel, m.roomChannel); }
  bool operator==(const ChatSubscribe&) const = default;
};

struct ChatUnsubscribe {
  std::string channel;
  bool roomChannel = false;
  static void Fields(auto& io, auto& m) { io(m.channel, m.roomChannel); }
  bool operator==(const ChatUnsubscribe&) const = default;
};

struct ChatPublish {
  std::string channel;
  bool roomChannel = false;
  std::string message;
  static void Fields(auto& io, auto& m) { io(m.channel, m.roomChannel, m.message); }
  bool operator==(const ChatPublish&) const = default;
};

struct ChatSetStatus {
  std::int32_t status = 0;  // 0 offline, 2 online
  std::string message;
  static void Fields(auto& io, auto& m) { io(m.status, m.message); }
  bool operator==(const ChatSetStatus&) const = default;
};

// Voice, from the client.
struct VoiceHello {
  std::uint32_t protocolVersion = 0;
  std::string appId;
  std::string gameVersion;
  std::string displayName;  // the typed player name: the pass's nickname must begin with it
  std::string roomPass;
  static void Fields(auto& io, auto& m) { io(m.protocolVersion, m.appId, m.gameVersion, m.displayName, m.roomPass); }
  bool operator==(const VoiceHello&) const = default;
};

// The channel's name must be the pass holder's room name with all but ASCII letters, digits, "_"
// and "." taken out; the channel itself is that room's, so rooms whose names strip alike never meet.
struct VoiceJoin {
  std::string channel;
  static void Fields(auto& io, auto& m) { io(m.channel); }
  bool operator==(const VoiceJoin&) const = default;
};

struct VoiceLeave {
  static void Fields(auto&, auto&) {}
  bool operator==(const VoiceLeave&) const = default;
};

// One encoded 20 ms frame of speech.
struct VoiceAudio {
  std::uint32_t sequence = 0;  // counts frames, so a gap is a loss
  std::string frame;
  static void Fields(auto& io, auto& m) { io(m.sequence, m.frame); }
  bool operator==(const VoiceAudio&) const = default;
};

struct VoiceText {
  std::string channel;
  std::string message;
  static void Fields(auto& io, auto& m) { io(m.channel, m.message); }
  bool operator==(const VoiceText&) const = default;
};

// From the server.
struct RoomPass {
  std::string pass;  // good while this connection stays in the room it was given for
  static void Fields(auto& io, auto& m) { io(m.pass); }
  bool operator==(const RoomPass&) const = default;
};

struct ChatWelcome {
  std::string userId;
  static void Fields(auto& io, auto& m) { io(m.userId); }
  bool operator==(const ChatWelcome&) const = default;
};

struct ChatSubscribed {
  std::string channel;
  bool roomChannel = false;
  static void Fields(auto& io, auto& m) { io(m.channel, m.roomChannel); }
  bool operator==(const ChatSubscribed&) const = default;
};

struct ChatLine {
  std::string sender;  // stamped by the server
  std::string message;
  static void Fields(auto& io, auto& m) { io(m.sender, m.message); }
  bool operator==(const ChatLine&) const = default;
};

struct ChatMessages {
  std::string channel;
  bool roomChannel = false;
  std::vector<ChatLine> lines;
  static void Fields(auto& io, auto& m) { io(m.channel, m.roomChannel, m.lines); }
  bool operator==(const ChatMessages&) const = default;
};

struct ChatUserSubscribed {
  std::string channel;
  bool roomChannel = false;
  std::string user;
  static void Fields(auto& io, auto& m) { io(m.channel, m.roomChannel, m.user); }
  bool operator==(const ChatUserSubscribed&) const = default;
};

struct VoiceWelcome {
  std::string displayName;
  static void Fields(auto& io, auto& m) { io(m.displayName); }
  bool operator==(const VoiceWelcome&) const = default;
};

struct VoiceParticipant {
  std::uint32_t speaker = 0;  // numbers the channel's members; audio names its speaker by it
  std::string name;
  static void Fields(auto& io, auto& m) { io(m.speaker, m.name); }
  bool operator==(const VoiceParticipant&) const = default;
};

struct VoiceJoined {
  std::string channel;
  std::uint32_t localSpeaker = 0;
  std::vector<VoiceParticipant> participants;  // the others already in it
  static void Fields(auto& io, auto& m) { io(m.channel, m.localSpeaker, m.participants); }
  bool operator==(const VoiceJoined&) const = default;
};

struct VoiceParticipantJoined {
  VoiceParticipant participant;
  static void Fields(auto& io, auto& m) { io(m.participant); }
  bool operator==(const VoiceParticipantJoined&) const = default;
};

struct VoiceParticipantLeft {
  std::uint32_t speaker = 0;
  static void Fields(auto& io, auto& m) { io(m.speaker); }
  bool operator==(const VoiceParticipantLeft&) const = default;
};

struct VoiceAudioFrom {
  std::uint32_t speaker = 0;
  std::uint32_t sequence = 0;
  std::string frame;
  static void Fields(auto& io, auto& m) { io(m.speaker, m.sequence, m.frame); }
  bool operator==(const VoiceAudioFrom&) const = default;
};

struct VoiceTextFrom {
  std::string channel;
  std::string sender;  // stamped by the server
  std::string message;
  std::uint32_t messageId = 0;
  static void Fields(auto& io, auto& m) { io(m.channel, m.sender, m.message, m.messageId); }
  bool operator==(const VoiceTextFrom&) const = default;
};

struct VoiceLeft {
  static void Fields(auto&, auto&) {}
  bool operator==(const VoiceLeft&) const = default;
};

}  // namespace flickwell::protocol
