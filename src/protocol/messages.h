#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/chat_messages.h"
#include "protocol/value.h"

// The messages between the room client and the server. Each record lists its fields once, in wire
// order, in Fields(); the codec reads and writes them from that list. docs/protocol.md shows the layout.
namespace flickwell::protocol {

// The first value of every message. Numbers below 64 may come from a client; the others only from the server.
enum class MessageType : std::uint32_t {
  Hello = 1,
  SetNickname = 2,
  JoinLobby = 3,
  LeaveLobby = 4,
  CreateRoom = 5,
  JoinRoom = 6,
  LeaveRoom = 7,
  SetRoomProperties = 8,
  LoadScene = 9,
  RemoteCall = 10,
  CreateObject = 11,
  DestroyObject = 12,
  RequestOwnership = 13,
  ObjectStates = 14,
  Ping = 15,
  ChatHello = 16,
  ChatSubscribe = 17,
  ChatUnsubscribe = 18,
  ChatPublish = 19,
  ChatSetStatus = 20,
  VoiceHello = 21,
  VoiceJoin = 22,
  VoiceLeave = 23,
  VoiceAudio = 24,
  VoiceText = 25,
  Away = 26,

  Welcome = 64,
  JoinedLobby = 65,
  LeftLobby = 66,
  RoomList = 67,
  LobbyStats = 68,
  RoomJoined = 69,
  RoomLeft = 70,
  PlayerJoined = 71,
  PlayerLeft = 72,
  PlayerChanged = 73,
  MasterChanged = 74,
  OwnershipChanged = 75,
  Pong = 76,
  Error = 77,
  RoomPass = 78,
  ChatWelcome = 79,
  ChatSubscribed = 80,
  ChatMessages = 81,
  ChatUserSubscribed = 82,
  VoiceWelcome = 83,
  VoiceJoined = 84,
  VoiceParticipantJoined = 85,
  VoiceParticipantLeft = 86,
  VoiceAudioFrom = 87,
  VoiceTextFrom = 88,
  VoiceLeft = 89,
};

constexpr bool MaySendFromClient(MessageType type) { return static_cast<std::uint32_t>(type) < 64; }

enum class CallTarget : std::uint8_t { All = 0, Others = 1, MasterClient = 2 };
constexpr std::uint32_t kCallTargetCount = 3;

// Where a networked body stands on the board, in world units and radians.
struct Pose {
  float x = 0;
  float y = 0;
  float rotation = 0;
  static void Fields(auto& io, auto& m) { io(m.x, m.y, m.rotation); }
  bool operator==(const Pose&) const = default;
};

struct PlayerInfo {
  std::int32_t actor = 0;  // numbered from 1 in the order of entry; never reused within a room
  std::string nickname;
  std::string userId;
  static void Fields(auto& io, auto& m) { io(m.actor, m.nickname, m.userId); }
  bool operator==(const PlayerInfo&) const = default;
};

// One room as the lobby lists it.
struct RoomInfo {
  std::string name;
  bool open = true;
  bool visible = true;
  bool removed = false;  // gone, hidden or no longer listed: drop it from the list
  std::uint32_t playerCount = 0;
  std::uint32_t maxPlayers = 0;
  Properties properties;  // only those the room lists in the lobby
  static void Fields(auto& io, auto& m) {
    io(m.name, m.open, m.visible, m.removed, m.playerCount, m.maxPlayers, m.properties);
  }
  bool operator==(const RoomInfo&) const = default;
};

struct LobbyInfo {
  std::string name;  // empty for the default lobby
  std::uint32_t roomCount = 0;
  std::uint32_t playerCount = 0;  // everyone connected with the same application and game version
  static void Fields(auto& io, auto& m) { io(m.name, m.roomCount, m.playerCount); }
  bool operator==(const LobbyInfo&) const = default;
};

// The latest state of one networked body, sent by its owner while it moves and once when it rests.
struct ObjectState {
  std::int32_t viewId = 0;
  Pose pose;
  float velocityX = 0;
  float velocityY = 0;
  float angularVelocity = 0;
  bool atRest = false;
  std::string custom;  // what the object's own serialization wrote, read back in the same order
  static void Fields(auto& io, auto& m) {
    io(m.viewId, m.pose, m.velocityX, m.velocityY, m.angularVelocity, m.atRest, m.custom);
  }
  bool operator==(const ObjectState&) const = default;
};

struct ObjectInfo {
  std::int32_t viewId = 0;
  std::string templateName;
  std::int32_t creator = 0;  // stamped by the server
  std::int32_t owner = 0;    // stamped by the server
  ObjectState state;         // the latest; its view id repeats the object's
  static void Fields(auto& io, auto& m) { io(m.viewId, m.templateName, m.creator, m.owner, m.state); }
  bool operator==(const ObjectInfo&) const = default;
};

// Client messages.

struct Hello {
  std::uint32_t protocolVersion = 0;
  std::string appId;
  std::string gameVersion;  // clients of other versions never see each other's rooms
  std::string nickname;
  std::string userId;  // empty: the server makes one
  static void Fields(auto& io, auto& m) { io(m.protocolVersion, m.appId, m.gameVersion, m.nickname, m.userId); }
  bool operator==(const Hello&) const = default;
};

struct SetNickname {
  std::string nickname;
  static void Fields(auto& io, auto& m) { io(m.nickname); }
  bool operator==(const SetNickname&) const = default;
};

struct JoinLobby {
  static void Fields(auto&, auto&) {}
  bool operator==(const JoinLobby&) const = default;
};

struct LeaveLobby {
  static void Fields(auto&, auto&) {}
  bool operator==(const LeaveLobby&) const = default;
};

struct CreateRoom {
  std::string name;
  std::uint32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  Properties properties;
  std::vector<std::string> lobbyKeys;  // the properties that the lobby lists
  static void Fields(auto& io, auto& m) { io(m.name, m.maxPlayers, m.open, m.visible, m.properties, m.lobbyKeys); }
  bool operator==(const CreateRoom&) const = default;
};

struct JoinRoom {
  std::string name;
  static void Fields(auto& io, auto& m) { io(m.name); }
  bool operator==(const JoinRoom&) const = default;
};

struct LeaveRoom {
  static void Fields(auto&, auto&) {}
  bool operator==(const LeaveRoom&) const = default;
};

struct RequestOwnership {
  std::int32_t viewId = 0;
  static void Fields(auto& io, auto& m) { io(m.viewId); }
  bool operator==(const RequestOwnership&) const = default;
};

struct Ping {
  std::uint32_t token = 0;
  static void Fields(auto& io, auto& m) { io(m.token); }
  bool operator==(const Ping&) const = default;
};

// The client is going quiet for a while (a page in the background, a phone whose screen went off): the
// server keeps the connection through up to `seconds` of silence from now, at most kMaxAwaySeconds. A
// notice of 0 says that the client is back and takes the allowance away.
struct Away {
  std::uint32_t seconds = 0;
  static void Fields(auto& io, auto& m) { io(m.seconds); }
  bool operator==(const Away&) const = default;
};

// Messages both ways. A client's `sender` is ignored: the server writes the true one before it relays.

// Master only. A null property value removes the key; an absent flag stays as it is.
struct SetRoomProperties {
  std::int32_t sender = 0;
  Properties properties;
  std::optional<bool> open;
  std::optional<bool> visible;
  std::optional<std::vector<std::string>> lobbyKeys;
  static void Fields(auto& io, auto& m) { io(m.sender, m.properties, m.open, m.visible, m.lobbyKeys); }
  bool operator==(const SetRoomProperties&) const = default;
};

// Master only. Every other member loads the scene; the room's networked objects end with the old one.
struct LoadScene {
  std::int32_t sender = 0;
  std::string scene;
  static void Fields(auto& io, auto& m) { io(m.sender, m.scene); }
  bool operator==(const LoadScene&) const = default;
};

struct RemoteCall {
  std::int32_t sender = 0;
  std::int32_t viewId = 0;
  std::string method;
  CallTarget target = CallTarget::All;
  // The sender already ran the call because the target included it: the server never hands it back.
  bool ranBySender = false;
  std::vector<Value> args;
  static void Fields(auto& io, auto& m) { io(m.sender, m.viewId, m.method, m.target, m.ranBySender, m.args); }
  bool operator==(const RemoteCall&) const = default;
};

struct CreateObject {
  ObjectInfo object;
  static void Fields(auto& io, auto& m) { io(m.object); }
  bool operator==(const CreateObject&) const = default;
};

struct DestroyObject {
  std::int32_t sender = 0;
  std::int32_t viewId = 0;
  static void Fields(auto& io, auto& m) { io(m.sender, m.viewId); }
  bool operator==(const DestroyObject&) const = default;
};

// Owner only, per state: the server drops the states of bodies that the sender does not own.
struct ObjectStates {
  std::int32_t sender = 0;
  std::vector<ObjectState> states;
  static void Fields(auto& io, auto& m) { io(m.sender, m.states); }
  bool operator==(const ObjectStates&) const = default;
};

// Server messages.

struct Welcome {
  std::string userId;
  static void Fields(auto& io, auto& m) { io(m.userId); }
  bool operator==(const Welcome&) const = default;
};

struct JoinedLobby {
  static void Fields(auto&, auto&) {}
  bool operator==(const JoinedLobby&) const = default;
};

struct LeftLobby {
  static void Fields(auto&, auto&) {}
  bool operator==(const LeftLobby&) const = default;
};

// `replace`: forget the rooms listed so far, these are all there are. Otherwise these changed.
struct RoomList {
  bool replace = false;
  std::vector<RoomInfo> rooms;
  static void Fields(auto& io, auto& m) { io(m.replace, m.rooms); }
  bool operator==(const RoomList&) const = default;
};

struct LobbyStats {
  std::vector<LobbyInfo> lobbies;
  static void Fields(auto& io, auto& m) { io(m.lobbies); }
  bool operator==(const LobbyStats&) const = default;
};

// The whole room, on entry. `created`: this client made it, so it hears of the creation first.
struct RoomJoined {
  bool created = false;
  std::string name;
  std::uint32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  Properties properties;
  std::vector<std::string> lobbyKeys;
  std::int32_t localActor = 0;
  std::int32_t masterActor = 0;
  std::vector<PlayerInfo> players;  // in the order of entry, this client included
  std::string scene;                // the master's last scene load, empty before the first
  std::vector<ObjectInfo> objects;  // in the order of creation
  static void Fields(auto& io, auto& m) {
    io(m.created, m.name, m.maxPlayers, m.open, m.visible, m.properties, m.lobbyKeys, m.localActor, m.masterActor,
       m.players, m.scene, m.objects);
  }
  bool operator==(const RoomJoined&) const = default;
};

struct RoomLeft {
  static void Fields(auto&, auto&) {}
  bool operator==(const RoomLeft&) const = default;
};

struct PlayerJoined {
  PlayerInfo player;
  static void Fields(auto& io, auto& m) { io(m.player); }
  bool operator==(const PlayerJoined&) const = default;
};

struct PlayerLeft {
  std::int32_t actor = 0;
  static void Fields(auto& io, auto& m) { io(m.actor); }
  bool operator==(const PlayerLeft&) const = default;
};

struct PlayerChanged {
  PlayerInfo player;
  static void Fields(auto& io, auto& m) { io(m.player); }
  bool operator==(const PlayerChanged&) const = default;
};

struct MasterChanged {
  std::int32_t actor = 0;
  static void Fields(auto& io, auto& m) { io(m.actor); }
  bool operator==(const MasterChanged&) const = default;
};

struct OwnershipChanged {
  std::int32_t viewId = 0;
  std::int32_t owner = 0;
  static void Fields(auto& io, auto& m) { io(m.viewId, m.owner); }
  bool operator==(const OwnershipChanged&) const = default;
};

struct Pong {
  std::uint32_t token = 0;
  static void Fields(auto& io, auto& m) { io(m.token); }
  bool operator==(const Pong&) const = default;
};

// A refused request. `request` is the type of the message refused.
struct Error {
  std::int32_t code = 0;
  MessageType request = MessageType::Hello;
  std::string text;
  static void Fields(auto& io, auto& m) { io(m.code, m.request, m.text); }
  bool operator==(const Error&) const = default;
};

using Message =
    std::variant<Hello, SetNickname, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, LeaveRoom, SetRoomProperties,
                 LoadScene, RemoteCall, CreateObject, DestroyObject, RequestOwnership, ObjectStates, Ping, Welcome,
                 JoinedLobby, LeftLobby, RoomList, LobbyStats, RoomJoined, RoomLeft, PlayerJoined, PlayerLeft,
                 PlayerChanged, MasterChanged, OwnershipChanged, Pong, Error, ChatHello, ChatSubscribe, ChatUnsubscribe,
                 ChatPublish, ChatSetStatus, VoiceHello, VoiceJoin, VoiceLeave, VoiceAudio, VoiceText, RoomPass,
                 ChatWelcome, ChatSubscribed, ChatMessages, ChatUserSubscribed, VoiceWelcome, VoiceJoined,
                 VoiceParticipantJoined, VoiceParticipantLeft, VoiceAudioFrom, VoiceTextFrom, VoiceLeft, Away>;

}  // namespace flickwell::protocol
