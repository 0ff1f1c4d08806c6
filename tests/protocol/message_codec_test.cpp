/*
 * Checks that messages survive a trip through Encode and Decode, and that Decode gives a
 * DecodeError for bytes that are not exactly one good message. Samples feeds both the round trip
 * and the cut-and-padded test, so a message added there is covered by both. The broken values are
 * built with Wire, which bypasses Encode and can therefore write what a good message never holds.
 * The last test feeds Decode random bytes.
 */
#include "protocol/message_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>

#include "protocol/wire_writer.h"

namespace flickwell::protocol {
namespace {

// The custom bytes include a zero, so their length is passed to std::string: its const char*
// constructor would stop there. A codec that treated them as a C string would lose them.
ObjectState SampleState(std::int32_t viewId) {
  return ObjectState{.viewId = viewId,
                     .pose = {.x = -1.5f, .y = 2.25f, .rotation = 3.1f},
                     .velocityX = 0.5f,
                     .velocityY = -7,
                     .angularVelocity = 1e-3f,
                     .atRest = true,
                     .custom = std::string("\0\xFF", 2)};
}

// One of each message, with every field away from its default so that a field left out shows.
std::vector<Message> Samples() {
  // One property for each kind of value: text, whole number, float, flag, raw bytes and nothing. A
  // new kind needs its own entry here, as the round-trip test counts only kinds of message.
  const Properties properties = {
      {"GN", std::string("Flickwell")},      {"campaign", std::int32_t{-6}}, {"odds", 0.25f}, {"on", true},
      {"raw", Blob{std::string("\0\1", 2)}}, {"none", std::monostate{}}};
  const PlayerInfo player{.actor = 3, .nickname = "Ламис_u1", .userId = "u1"};
  const ObjectInfo object{
      .viewId = 2001, .templateName = "WhiteMan", .creator = 2, .owner = 1, .state = SampleState(2001)};
  // The order is free, since the tests take each message by itself. Numbers such as 0xFFFFFFFF
  // need all 32 bits, and names in other scripts have more bytes than letters.
  return {
      Hello{.protocolVersion = 1, .appId = "app", .gameVersion = "1", .nickname = "نور", .userId = "x"},
      SetNickname{.nickname = "Ana_7"},
      JoinLobby{},
      LeaveLobby{},
      CreateRoom{.name = "Flickwell_ab",
                 .maxPlayers = 45,
                 .open = false,
                 .visible = false,
                 .properties = properties,
                 .lobbyKeys = {"GN", "RN"}},
      JoinRoom{.name = "Flickwell_a_b"},
      LeaveRoom{},
      SetRoomProperties{.sender = 2, .properties = properties, .open = false, .visible = true, .lobbyKeys = {{"RID"}}},
      LoadScene{.sender = 1, .scene = "Match"},
      RemoteCall{
          .sender = 4,
          .viewId = 7,
          .method = "ReceiveFinishPlayerPositionList",
          .target = CallTarget::MasterClient,
          .ranBySender = true,
          .args = {std::string("{\"playerData\":[]}"), std::int32_t{-41}, 1.5f, false, Blob{"\x01"}, std::monostate{}}},
      CreateObject{.object = object},
      DestroyObject{.sender = 2, .viewId = 2001},
      RequestOwnership{.viewId = 1001},
      ObjectStates{.sender = 1, .states = {SampleState(1001), SampleState(1002)}},
      Ping{.token = 0xFFFFFFFFu},
      Away{.seconds = 120},
      Welcome{.userId = "0a1b"},
      JoinedLobby{},
      LeftLobby{},
      RoomList{.replace = true,
               .rooms = {RoomInfo{.name = "Flickwell_x",
                                  .open = false,
                                  .visible = true,
                                  .removed = true,
                                  .playerCount = 2,
                                  .maxPlayers = 4,
                                  .properties = properties}}},
      LobbyStats{.lobbies = {LobbyInfo{.name = "", .roomCount = 3, .playerCount = 9}}},
      RoomJoined{.created = true,
                 .name = "Flickwell_x",
                 .maxPlayers = 2,
                 .open = false,
                 .visible = false,
                 .properties = properties,
                 .lobbyKeys = {"GN"},
                 .localActor = 2,
                 .masterActor = 1,
                 .players = {player, player},
                 .scene = "Match",
                 .objects = {object}},
      RoomLeft{},
      PlayerJoined{.player = player},
      PlayerLeft{.actor = 9},
      PlayerChanged{.player = player},
      MasterChanged{.actor = 5},
      OwnershipChanged{.viewId = 1001, .owner = 2},
      Pong{.token = 77},
      Error{.code = 32765, .request = MessageType::JoinRoom, .text = "Game full"},
      ChatHello{.protocolVersion = 1, .appId = "app", .gameVersion = "2", .userId = "Ана_1", .roomPass = "9f"},
      ChatSubscribe{.channel = "Flickwell_x", .roomChannel = true},
      ChatUnsubscribe{.channel = "Flickwell_starlight", .roomChannel = true},
      ChatPublish{.channel = "Flickwell_x", .roomChannel = true, .message = "مرحبا <b>"},
      ChatSetStatus{.status = 2, .message = "Connected"},
      VoiceHello{.protocolVersion = 1, .appId = "app", .gameVersion = "3", .displayName = "Ana", .roomPass = "ab"},
      VoiceJoin{.channel = "Flickwell_x"},
      VoiceLeave{},
      VoiceAudio{.sequence = 0xFFFFFFFEu, .frame = std::string("\0\x80\xFF", 3)},
      VoiceText{.channel = "Flickwell_x", .message = "{0}"},
      RoomPass{.pass = "00ff"},
      ChatWelcome{.userId = "Ana_1"},
      ChatSubscribed{.channel = "c", .roomChannel = true},
      ChatMessages{.channel = "c", .roomChannel = true, .lines = {{.sender = "Bo", .message = "yo"}, {.sender = "A"}}},
      ChatUserSubscribed{.channel = "c", .roomChannel = true, .user = "Bo_2"},
      VoiceWelcome{.displayName = "Ana"},
      VoiceJoined{.channel = "c", .localSpeaker = 3, .participants = {{.speaker = 1, .name = "Bo"}}},
      VoiceParticipantJoined{.participant = {.speaker = 4, .name = "Cy"}},
      VoiceParticipantLeft{.speaker = 4},
      VoiceAudioFrom{.speaker = 2, .sequence = 7, .frame = "x"},
      VoiceTextFrom{.channel = "c", .sender = "Bo", .message = "hi", .messageId = 12},
      VoiceLeft{},
  };
}

TEST(MessageCodec, EveryMessageComesBackAsItWent) {
  std::set<std::size_t> kinds;
  for (const auto& message : Samples()) {
    kinds.insert(message.index());
    const auto decoded = Decode(Encode(message));
    // ASSERT rather than EXPECT, because std::get<Message> below would throw on a DecodeError. The
    // text after << is evaluated only on failure, when there is a DecodeError to read.
    ASSERT_TRUE(std::holds_alternative<Message>(decoded))
        << MessageName(TypeOf(message)) << ": " << std::get<DecodeError>(decoded).reason;
    EXPECT_EQ(std::get<Message>(decoded), message) << MessageName(TypeOf(message));
  }
  // Two samples of one kind share an index and count once, so the sizes match only when every
  // alternative of the variant has a sample.
  EXPECT_EQ(kinds.size(), std::variant_size_v<Message>) << "a message has no sample";
}

TEST(MessageCodec, EveryCutOrPaddedMessageIsRefused) {
  for (const auto& message : Samples()) {
    const std::string bytes = Encode(message);
    // Tries every proper prefix, the empty one included. This rules out optional fields at the end
    // of a message: if one could be left off, the shorter bytes would decode and fail the test.
    for (std::size_t size = 0; size < bytes.size(); ++size)
      EXPECT_TRUE(std::holds_alternative<DecodeError>(Decode(bytes.substr(0, size))))
          << MessageName(TypeOf(message)) << " cut to " << size << " bytes";
    // One byte too many must fail as well, so Decode has to notice input left over after the last
    // field.
    EXPECT_TRUE(std::holds_alternative<DecodeError>(Decode(bytes + '\0'))) << MessageName(TypeOf(message));
  }
}

// Builds a message by hand, field by field, starting with its type.
std::string Wire(MessageType type, auto fields) {
  WireWriter wire;
  wire.Unsigned(static_cast<std::uint32_t>(type));
  // The callable writes the fields in wire order and nothing checks them here. When a message's
  // layout changes, the cases below must follow by hand, or they may be refused for the wrong
  // reason.
  fields(wire);
  return wire.Take();
}

TEST(MessageCodec, RefusesBrokenValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A varint carries seven bits a byte, so a 32-bit value takes at most five bytes, and only four
  // bits of the fifth fit, as it starts at bit 28. One case runs on to a sixth byte, the other
  // overfills the fifth. The two length cases announce far more than the bytes that follow.
  const struct {
    const char* fault;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"unknown type", Wire(MessageType{63}, [](WireWriter&) {})},
      {"overlong varint", std::string("\x8F\x80\x80\x80\x80\x01", 6)},
      {"varint past 32 bits", std::string("\x8F\x80\x80\x80\x7F", 5)},
      {"flag that is 2", Wire(MessageType::RoomList, [](WireWriter& w) { w.Unsigned(2), w.Unsigned(0); })},
      {"call target 3",
       Wire(MessageType::RemoteCall,
            [](WireWriter& w) { w.Signed(0), w.Signed(1), w.Blob("m"), w.Unsigned(3), w.Bool(false), w.Unsigned(0); })},
      {"value kind 6", Wire(MessageType::RemoteCall,
                            [](WireWriter& w) {
                              w.Signed(0), w.Signed(1), w.Blob("m"), w.Unsigned(0), w.Bool(false), w.Unsigned(1),
                                  w.Unsigned(6);
                            })},
      {"list longer than the message",
       Wire(MessageType::ObjectStates, [](WireWriter& w) { w.Signed(0), w.Unsigned(0xFFFFFFFFu); })},
      {"text longer than the message", Wire(MessageType::JoinRoom, [](WireWriter& w) { w.Unsigned(1u << 30); })},
      {"NaN position", Wire(MessageType::ObjectStates,
                            [&](WireWriter& w) {
                              // Sender 0, one state, view id 5, then six floats for the pose and
                              // velocities, the first of them NaN.
                              w.Signed(0), w.Unsigned(1), w.Signed(5), w.Float(nan), w.Float(0), w.Float(0), w.Float(0),
                                  w.Float(0), w.Float(0), w.Bool(true), w.Blob("");
                            })},
  };
  for (const auto& c : cases) EXPECT_TRUE(std::holds_alternative<DecodeError>(Decode(c.bytes))) << c.fault;
  // The NaN case differs from a good message in that float alone.
  const std::string good = Wire(MessageType::ObjectStates, [](WireWriter& w) {
    w.Signed(0), w.Unsigned(1), w.Signed(5), w.Float(1), w.Float(0), w.Float(0), w.Float(0), w.Float(0), w.Float(0),
        w.Bool(true), w.Blob("");
  });
  // If this message were refused too, the NaN case would prove nothing: a field missing or out of
  // order would be enough to refuse both.
  EXPECT_TRUE(std::holds_alternative<Message>(Decode(good)));
}

TEST(MessageCodec, SurvivesGarbage) {
  // The standard fixes the output of mt19937, so seed 7 gives the same bytes on every run and a
  // failure can be repeated.
  std::mt19937 random(7);
  int decoded = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 40, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    // Half of the rounds start with a real type so that the fields themselves get shaken.
    if (!bytes.empty() && round % 2) bytes[0] = static_cast<char>(1 + random() % 15);
    decoded += std::holds_alternative<Message>(Decode(bytes));
  }
  // Random bytes may happen to form a good message, so no exact count is asked for, and the bound
  // fails only if all 20000 rounds decode. The main point is to get here: a crash or an exception
  // in Decode would fail the test earlier.
  EXPECT_LT(decoded, 20000);
}

}  // namespace
}  // namespace flickwell::protocol
