#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/network.h"
#include "protocol/messages.h"

// The client of the real-time room service: lobby, rooms, remote calls and networked objects over
// one Socket. Nothing blocks; Poll moves everything and calls the listeners back from inside it.
namespace flickwell::inline platform {

// The wire's records, under names that say they belong to the room service.
using protocol::CallTarget;
using protocol::LobbyInfo;
using protocol::RoomInfo;
using NetObjectState = protocol::ObjectState;
using NetPose = protocol::Pose;
using RoomProperties = protocol::Properties;
using RoomValue = protocol::Value;

struct RoomClientSettings {
  std::string serverUrl;  // ws://host:port/ws or wss://host:port/ws
  std::string appId = "flickwell";
  std::string gameVersion = "1";  // devices of other versions never meet
  double pingIntervalSeconds = 4;
  double silenceLimitSeconds = 15;  // a server this quiet is taken for gone
  double connectTimeoutSeconds = 10;
};

struct RoomOptions {
  std::uint32_t maxPlayers = 2;  // 1 to 45
  bool open = true;
  bool visible = true;
  RoomProperties properties;
  std::vector<std::string> lobbyKeys;  // the properties listed in the lobby
};

struct RoomPlayer {
  std::int32_t actor = 0;  // 1 and up, in the order of entry
  std::string nickname;
  std::string userId;
  bool isLocal = false;
};

// The room this device is in, as far as it has heard.
struct CurrentRoom {
  std::string name;
  std::uint32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  RoomProperties properties;
  std::vector<std::string> lobbyKeys;
  std::string scene;  // the master's last scene load
  std::int32_t localActor = 0;
  std::int32_t masterActor = 0;
  std::vector<RoomPlayer> players;  // in the order of entry
  std::string pass;                 // proves to the chat services that this device is in the room
};

struct RoomCall {
  std::int32_t sender = 0;  // the true sender's actor, stamped by the server
  std::int32_t viewId = 0;
  std::string method;
  std::vector<RoomValue> args;
};

struct NetObject {
  std::int32_t viewId = 0;
  std::string templateName;
  std::int32_t creator = 0;
  std::int32_t owner = 0;
  NetObjectState state;  // the latest heard or sent
};

// What the room service tells. Every method has an empty default; override the ones you need.
class RoomListener {
 public:
  virtual ~RoomListener() = default;
  // After the greeting, and again after every room leave: the lobby is to be joined then.
  virtual void OnConnected() {}
  virtual void OnDisconnected(const std::string& /*cause*/) {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  // The rooms that changed (or, on entering the lobby, all of them); a removed one is to be dropped.
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
  virtual void OnLobbyStatistics(const std::vector<LobbyInfo>& /*lobbies*/) {}
  // A room this device made is told as created, then as joined.
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  // Code 32765 is a full room.
  virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEntered(const RoomPlayer& /*player*/) {}
  virtual void OnPlayerLeft(const RoomPlayer& /*player*/) {}
  virtual void OnMasterSwitched(const RoomPlayer& /*newMaster*/) {}
  virtual void OnRoomPropertiesChanged(const RoomProperties& /*changed*/) {}
  // Load this scene: the master loaded it for all (on the master itself too, at once). The room's
  // networked objects end with the scene they were made in.
  virtual void OnLoadScene(const std::string& /*scene*/) {}
  virtual void OnRemoteCall(const RoomCall& /*call*/) {}
  // Objects made by others, and on entering a room every object it holds. Own objects are not told.
  virtual void OnObjectCreated(const NetObject& /*object*/) {}
  virtual void OnObjectDestroyed(std::int32_t /*viewId*/) {}
  virtual void OnOwnershipChanged(std::int32_t /*viewId*/, std::int32_t /*owner*/) {}
  // The owner's latest state of a body (never this device's own).
  virtual void OnObjectState(const NetObjectState& /*state*/) {}
  // Any other request the server turned down.
  virtual void OnRequestRefused(int /*code*/, const std::string& /*message*/) {}
};

// Destroy it outside its own callbacks.
class RoomClient {
 public:
  enum class State { Disconnected, Connecting, Connected, InLobby, Joining, InRoom, Leaving };

  explicit RoomClient(Network& network);
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // Listeners may be added and removed at any time, during a callback too.
  void AddListener(RoomListener* listener);
  void RemoveListener(RoomListener* listener);

  // False while a connection stands or is being made.
  bool Connect(const RoomClientSettings& settings, const std::string& nickname, const std::string& userId = {});
  void Disconnect();
  // Reads what came, keeps the connection alive, sends the owned bodies' states, calls back.
  // `now` is in seconds on any clock that only goes forward.
  void Poll(double now);
  // While paused (a scene is loading), what the room sends waits, in order, until resumed.
  void PauseDelivery(bool paused);

  State GetState() const { return state; }
  bool IsConnected() const { return state != State::Disconnected && state != State::Connecting; }
  // Connected, and neither entering nor leaving a room.
  bool IsConnectedAndReady() const { return state == State::Connected || state == State::InLobby; }
  bool InLobby() const { return state == State::InLobby; }
  bool InRoom() const { return state == State::InRoom; }
  const std::string& UserId() const { return userId; }
  const std::string& Nickname() const { return nickname; }
  void SetNickname(const std::string& nickname);

  bool JoinLobby();
  bool LeaveLobby();
  // The lobby's rooms, kept up to date while in the lobby.
  const std::vector<RoomInfo>& Rooms() const { return rooms; }
  const std::vector<LobbyInfo>& LobbyStatistics() const { return lobbyStatistics; }

  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool JoinRoom(const std::string& name);
  bool LeaveRoom();

  // Null outside a room.
  const CurrentRoom* Room() const { return room ? &*room : nullptr; }
  std::int32_t LocalActor() const { return room ? room->localActor : 0; }
  bool IsMasterClient() const { return room && room->localActor == room->masterActor; }
  const RoomPlayer* FindPlayer(std::int32_t actor) const;
  const RoomPlayer* MasterClient() const { return room ? FindPlayer(room->masterActor) : nullptr; }

  // Master only. A null value removes a property; an absent flag stays as it is.
  bool SetRoomProperties(const RoomProperties& properties, std::optional<bool> open = {},
                         std::optional<bool> visible = {}, std::optional<std::vector<std::string>> lobbyKeys = {});
  // Master only. Told at once to this device's listeners, then to every other member.
  bool LoadSceneForAll(const std::string& scene);
  // When the target includes this device the call runs here at once, inside this function, and
  // exactly once: the server does not hand it back.
  // The states given to SendState so far go out first: a call never overtakes the poses before it.
  // A call with a float that is not finite is refused, as the wire would not take it.
  bool Call(std::int32_t viewId, const std::string& method, CallTarget target, std::vector<RoomValue> args = {});

  // Makes a networked object owned by this device and gives its view id (0 outside a room). The
  // caller makes the local copy itself; every other member hears OnObjectCreated.
  std::int32_t Instantiate(const std::string& templateName, const NetPose& pose, const std::string& initialState = {});
  // Owner, creator or master. The caller destroys its own copy.
  bool Destroy(std::int32_t viewId);
  // Granted by the server; OnOwnershipChanged tells when.
  bool RequestOwnership(std::int32_t viewId);
  const NetObject* FindObject(std::int32_t viewId) const;
  std::int32_t OwnerOf(std::int32_t viewId) const;
  bool IsMine(std::int32_t viewId) const { return room && OwnerOf(viewId) == room->localActor; }
  // The owner's state of a body; the latest of each goes out at the next Poll, in one message, or
  // before the next call. False, and nothing sent, for a state that is not finite or too large.
  bool SendState(const NetObjectState& state);

 private:
  void Send(const protocol::Message& message);
  void Handle(protocol::Message message);
  void HandleRoomJoined(protocol::RoomJoined joined);
  void HandleError(const protocol::Error& error);
  void HandleObjectTraffic(protocol::CreateObject event);
  void HandleObjectTraffic(protocol::DestroyObject event);
  void HandleObjectTraffic(protocol::OwnershipChanged event);
  void HandleObjectTraffic(protocol::ObjectStates event);
  void Drop(const std::string& cause);
  void FlushStates();
  void Tell(const std::function<void(RoomListener&)>& event);

  Network& network;
  RoomClientSettings settings;
  std::unique_ptr<Socket> socket;
  State state = State::Disconnected;
  State stateBeforeJoining = State::Connected;  // where a refused create or join goes back to
  std::uint64_t generation = 0;                 // counts connections, so that a callback's disconnect shows
  std::string nickname;
  std::string userId;
  std::string closeCause;  // what the server said before it closed
  double now = 0;
  double lastHeard = 0;
  double lastSent = 0;
  double lastPing = 0;
  double connectStarted = -1;
  bool paused = false;
  std::deque<protocol::Message> inbox;
  std::vector<RoomListener*> listeners;
  std::vector<RoomInfo> rooms;
  std::vector<LobbyInfo> lobbyStatistics;
  std::optional<CurrentRoom> room;
  std::string pendingPass;  // comes just before the room it is for
  std::map<std::int32_t, NetObject> objects;
  std::map<std::int32_t, NetObjectState> outgoingStates;
  std::int32_t nextViewSerial = 1;
  std::uint32_t nextPing = 1;
};

}  // namespace flickwell::inline platform
