/*
 * Runs one server connection as a state machine. Requests are encoded and handed to the socket at
 * once, and the server's answers come back through Poll, which queues them in the inbox, passes
 * them in order to Handle, then looks after closing, timeouts, pings and body states. Handle
 * brings the local copy of lobby, room and objects up to date before it tells the listeners, who
 * may call back into the client. Because such a call can end the connection, the generation
 * counter is compared after callbacks, before old work goes on.
 */
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/rooms.h"
#include "protocol/limits.h"
#include "protocol/message_codec.h"

namespace flickwell::inline platform {
namespace {

using protocol::MessageType;

// Marks an Error's text as the reason for a coming close: "closed: full" is reported as "full".
constexpr const char* kClosedPrefix = "closed: ";

// Messages that belong to the room the device is in; they wait while delivery is paused, and those
// still on their way after a leave are dropped.
bool IsRoomTraffic(const protocol::Message& message) {
  switch (protocol::TypeOf(message)) {
    case MessageType::PlayerJoined:
    case MessageType::PlayerLeft:
    case MessageType::PlayerChanged:
    case MessageType::MasterChanged:
    case MessageType::SetRoomProperties:
    case MessageType::LoadScene:
    case MessageType::RemoteCall:
    case MessageType::CreateObject:
    case MessageType::DestroyObject:
    case MessageType::OwnershipChanged:
    case MessageType::ObjectStates:
      return true;
    default:
      return false;
  }
}

}  // namespace

RoomClient::RoomClient(Network& network) : network(network) {}

// Listeners are not told; call Disconnect first where OnDisconnected is wanted.
RoomClient::~RoomClient() = default;

// Adding a listener twice has no effect, so it is still told once per event. Only the pointer is
// kept: remove the listener before destroying it.
void RoomClient::AddListener(RoomListener* listener) {
  if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void RoomClient::RemoveListener(RoomListener* listener) {
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void RoomClient::Tell(const std::function<void(RoomListener&)>& event) {
  // A listener may come or go inside a callback: each one still registered is told once.
  const std::vector<RoomListener*> snapshot = listeners;
  // The live list is searched again before each call, because a listener removed by an earlier one
  // may be destroyed already. One added during the event is not in the snapshot and hears from the
  // next event on.
  for (RoomListener* listener : snapshot)
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) event(*listener);
}

bool RoomClient::Connect(const RoomClientSettings& connectSettings, const std::string& name, const std::string& id) {
  if (state != State::Disconnected) return false;
  settings = connectSettings;
  nickname = name;
  userId = id;
  closeCause.clear();
  socket = network.OpenSocket(settings.serverUrl);
  state = State::Connecting;
  // Connect is given no time, so -1 means that the clock has not started. The first Poll sets it:
  // if that comes at 100 with a limit of 10 seconds, the attempt is given up at the first Poll
  // after 110.
  connectStarted = -1;
  // Queued by the socket until it opens.
  Send(protocol::Hello{.protocolVersion = protocol::kProtocolVersion,
                       .appId = settings.appId,
                       .gameVersion = settings.gameVersion,
                       .nickname = nickname,
                       .userId = userId});
  return true;
}

void RoomClient::Disconnect() {
  if (state == State::Disconnected) return;
  Drop("disconnected by this device");
}

// Everything is reset before the listeners hear of it, so that one may call Connect from inside
// OnDisconnected. Nothing may touch the members after the Tell, as they may belong to a new
// connection by then.
void RoomClient::Drop(const std::string& cause) {
  socket.reset();
  state = State::Disconnected;
  inbox.clear();
  rooms.clear();
  room.reset();
  objects.clear();
  outgoingStates.clear();
  ++generation;
  Tell([&](RoomListener& listener) { listener.OnDisconnected(cause); });
}

// Without a socket the message is dropped. The time noted is that of the latest Poll, since
// callers outside Poll bring no clock.
void RoomClient::Send(const protocol::Message& message) {
  if (!socket) return;
  socket->Send(protocol::Encode(message));
  lastSent = now;
}

void RoomClient::PauseDelivery(bool pause) { paused = pause; }

void RoomClient::Poll(double time) {
  now = time;
  if (!socket) return;
  if (connectStarted < 0) {
    connectStarted = now;
    lastHeard = now;
  }
  // The socket is emptied even while delivery is paused, so a long scene load is not mistaken for
  // a silent server. Messages are only queued here; no listener runs until all are read, unless
  // one is broken.
  while (auto bytes = socket->Receive()) {
    lastHeard = now;
    auto decoded = protocol::Decode(*bytes);
    if (auto* error = std::get_if<protocol::DecodeError>(&decoded))
      return Drop("the server sent a broken message: " + error->reason);
    inbox.push_back(std::move(std::get<protocol::Message>(decoded)));
  }

  // A callback may disconnect and at once connect again. The state alone would not show that, but
  // the generation does, and the loop then leaves the new connection's inbox alone.
  const std::uint64_t session = generation;
  while (!inbox.empty() && session == generation) {
    // Stops at the first held message rather than skipping it, so what follows, such as a
    // RoomLeft, waits behind it and the order is kept.
    if (paused && IsRoomTraffic(inbox.front())) break;
    // Taken off the queue before it is handled, because a callback that disconnects clears the
    // inbox.
    protocol::Message message = std::move(inbox.front());
    inbox.pop_front();
    Handle(std::move(message));
  }
  if (session != generation || !socket) return;

  // Looked at only after the inbox was worked through, so that the server's stated reason for
  // closing has reached closeCause, which is preferred to the socket's own.
  if (socket->GetState() == Socket::State::Closed) {
    std::string cause = closeCause.empty() ? socket->CloseReason() : closeCause;
    return Drop(cause.empty() ? "the connection was lost" : cause);
  }
  if (state == State::Connecting && now - connectStarted > settings.connectTimeoutSeconds)
    return Drop("the server could not be reached");
  if (now - lastHeard > settings.silenceLimitSeconds) return Drop("the server went silent");
  // A device that sends all the time (the shooter's moving discs) still asks now and then whether the
  // server is there, or a quiet room would look like a silent server.
  const bool quietHere = now - lastSent >= settings.pingIntervalSeconds;
  // With the default settings, a device that sends constantly but last heard the server at 100
  // pings at about 104, 108 and 112, and gives up after 115. The lastPing test keeps it from
  // pinging on every Poll while it waits for an answer.
  const bool quietThere =
      now - lastHeard >= settings.pingIntervalSeconds && now - lastPing >= settings.pingIntervalSeconds;
  if (IsConnected() && (quietHere || quietThere)) {
    Send(protocol::Ping{.token = nextPing++});
    lastPing = now;
  }
  FlushStates();
}

void RoomClient::SetNickname(const std::string& name) {
  // The local player's entry changes at once, without waiting for the server; other players' names
  // change when PlayerChanged arrives.
  nickname = name;
  // While connecting this follows the hello, which the socket holds in order.
  if (state != State::Disconnected) Send(protocol::SetNickname{.nickname = nickname});
  if (room)
    for (auto& player : room->players)
      if (player.isLocal) player.nickname = nickname;
}

// The state does not change here but when JoinedLobby arrives, so InLobby stays false until then.
// LeaveLobby waits for LeftLobby in the same way.
bool RoomClient::JoinLobby() {
  if (!IsConnectedAndReady()) return false;
  Send(protocol::JoinLobby{});
  return true;
}

bool RoomClient::LeaveLobby() {
  if (state != State::InLobby) return false;
  Send(protocol::LeaveLobby{});
  return true;
}

// False means that nothing was sent and no callback will follow. The name's limit counts bytes, so
// letters outside ASCII use it up faster in UTF-8.
bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (!IsConnectedAndReady() || name.empty() || name.size() > protocol::kMaxNameBytes) return false;
  if (options.maxPlayers < static_cast<std::uint32_t>(protocol::kMinPlayersPerRoom) ||
      options.maxPlayers > static_cast<std::uint32_t>(protocol::kMaxPlayersPerRoom))
    return false;
  // Joining blocks a second create or join until the answer comes. The earlier state is kept so
  // that a refusal leads back to the lobby if the device was there.
  stateBeforeJoining = state;
  state = State::Joining;
  Send(protocol::CreateRoom{.name = name,
                            .maxPlayers = options.maxPlayers,
                            .open = options.open,
                            .visible = options.visible,
                            .properties = options.properties,
                            .lobbyKeys = options.lobbyKeys});
  return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
  if (!IsConnectedAndReady() || name.empty() || name.size() > protocol::kMaxNameBytes) return false;
  stateBeforeJoining = state;
  state = State::Joining;
  Send(protocol::JoinRoom{.name = name});
  return true;
}

// From here until RoomLeft arrives the room's messages are dropped, but Room() still gives the old
// room.
bool RoomClient::LeaveRoom() {
  if (state != State::InRoom) return false;
  state = State::Leaving;
  Send(protocol::LeaveRoom{});
  return true;
}

// Points into the room's player list: don't keep it past a Poll, as a player who enters or leaves
// can move the entries.
const RoomPlayer* RoomClient::FindPlayer(std::int32_t actor) const {
  if (!room) return nullptr;
  for (const auto& player : room->players)
    if (player.actor == actor) return &player;
  return nullptr;
}

bool RoomClient::SetRoomProperties(const RoomProperties& properties, std::optional<bool> open,
                                   std::optional<bool> visible, std::optional<std::vector<std::string>> lobbyKeys) {
  // InRoom is asked as well because `room` stays set while leaving, when IsMasterClient can still
  // be true.
  if (!InRoom() || !IsMasterClient()) return false;
  // Applied and told here at once, before the server has answered; a refusal arrives later as
  // OnRequestRefused.
  for (const auto& property : properties) protocol::SetProperty(room->properties, property.key, property.value);
  if (open) room->open = *open;
  if (visible) room->visible = *visible;
  if (lobbyKeys) room->lobbyKeys = *lobbyKeys;
  Send(protocol::SetRoomProperties{.properties = properties, .open = open, .visible = visible, .lobbyKeys = lobbyKeys});
  Tell([&](RoomListener& listener) { listener.OnRoomPropertiesChanged(properties); });
  return true;
}

bool RoomClient::LoadSceneForAll(const std::string& scene) {
  if (!InRoom() || !IsMasterClient() || scene.empty() || scene.size() > protocol::kMaxMethodBytes) return false;
  Send(protocol::LoadScene{.scene = scene});
  room->scene = scene;
  // The old scene's objects go before the listeners are told, so that objects a listener makes for
  // the new scene are not wiped with them.
  objects.clear();
  outgoingStates.clear();
  Tell([&](RoomListener& listener) { listener.OnLoadScene(scene); });
  return true;
}

bool RoomClient::Call(std::int32_t viewId, const std::string& method, CallTarget target, std::vector<RoomValue> args) {
  if (!InRoom() || method.empty() || method.size() > protocol::kMaxMethodBytes) return false;
  // The wire takes no NaN or infinity: the server would close the connection for it.
  for (const RoomValue& value : args)
    if (const auto* real = std::get_if<float>(&value); real && !std::isfinite(*real)) return false;
  // A call to the master runs here only if this device is the master; from any other device it
  // just goes out.
  const bool runsHere = target == CallTarget::All || (target == CallTarget::MasterClient && IsMasterClient());
  // Holds its own copy of the arguments, because the originals are moved into the message below.
  const RoomCall local{.sender = room->localActor, .viewId = viewId, .method = method, .args = args};
  FlushStates();
  Send(protocol::RemoteCall{
      .viewId = viewId, .method = method, .target = target, .ranBySender = runsHere, .args = std::move(args)});
  // Runs after the send, so that any call a listener makes in reply also goes out after this one.
  if (runsHere) Tell([&](RoomListener& listener) { listener.OnRemoteCall(local); });
  return true;
}

void RoomClient::Handle(protocol::Message message) {
  // Besides dropping late traffic, this lets the room branches below use `room` without a check:
  // it is set whenever the state is InRoom.
  if (IsRoomTraffic(message) && state != State::InRoom) return;
  std::visit(
      [&](auto&& event) {
        using Event = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<Event, protocol::Welcome>) {
          // The server has the last word on the id, whatever Connect was given.
          userId = event.userId;
          state = State::Connected;
          Tell([](RoomListener& listener) { listener.OnConnected(); });
        } else if constexpr (std::is_same_v<Event, protocol::JoinedLobby>) {
          // The answer may come after the device has asked for a room; it must not take the state
          // out of Joining.
          if (state == State::Connected || state == State::InLobby) state = State::InLobby;
          rooms.clear();
          Tell([](RoomListener& listener) { listener.OnJoinedLobby(); });
        } else if constexpr (std::is_same_v<Event, protocol::LeftLobby>) {
          if (state == State::InLobby) state = State::Connected;
          rooms.clear();
          Tell([](RoomListener& listener) { listener.OnLeftLobby(); });
        } else if constexpr (std::is_same_v<Event, protocol::RoomList>) {
          // Without `replace` the list is merged by name: if A and B are known, an update with A
          // removed and C new leaves B and C. Listeners get the update itself, removed rooms
          // included.
          if (event.replace) rooms.clear();
          for (const auto& changed : event.rooms) {
            const auto found = std::find_if(rooms.begin(), rooms.end(),
                                            [&](const RoomInfo& known) { return known.name == changed.name; });
            if (changed.removed) {
              if (found != rooms.end()) rooms.erase(found);
            } else if (found != rooms.end()) {
              *found = changed;
            } else {
              rooms.push_back(changed);
            }
          }
          Tell([&](RoomListener& listener) { listener.OnRoomListUpdate(event.rooms); });
        } else if constexpr (std::is_same_v<Event, protocol::LobbyStats>) {
          lobbyStatistics = event.lobbies;
          Tell([&](RoomListener& listener) { listener.OnLobbyStatistics(lobbyStatistics); });
        } else if constexpr (std::is_same_v<Event, protocol::RoomPass>) {
          pendingPass = std::move(event.pass);
        } else if constexpr (std::is_same_v<Event, protocol::RoomJoined>) {
          HandleRoomJoined(std::move(event));
        } else if constexpr (std::is_same_v<Event, protocol::RoomLeft>) {
          room.reset();
          objects.clear();
          outgoingStates.clear();
          // Connected even if the room was entered from the lobby: the OnConnected below is the
          // cue to join the lobby again.
          state = State::Connected;
          Tell([](RoomListener& listener) { listener.OnLeftRoom(); });
          Tell([](RoomListener& listener) { listener.OnConnected(); });
        } else if constexpr (std::is_same_v<Event, protocol::Error>) {
          HandleError(event);
        } else if constexpr (std::is_same_v<Event, protocol::PlayerJoined>) {
          const RoomPlayer player{
              .actor = event.player.actor, .nickname = event.player.nickname, .userId = event.player.userId};
          room->players.push_back(player);
          Tell([&](RoomListener& listener) { listener.OnPlayerEntered(player); });
        } else if constexpr (std::is_same_v<Event, protocol::PlayerLeft>) {
          const auto found = std::find_if(room->players.begin(), room->players.end(),
                                          [&](const RoomPlayer& player) { return player.actor == event.actor; });
          if (found == room->players.end()) return;
          // Copied first, since erasing destroys the entry or overwrites it with the next one.
          const RoomPlayer gone = *found;
          room->players.erase(found);
          Tell([&](RoomListener& listener) { listener.OnPlayerLeft(gone); });
        } else if constexpr (std::is_same_v<Event, protocol::PlayerChanged>) {
          for (auto& player : room->players)
            if (player.actor == event.player.actor) player.nickname = event.player.nickname;
        } else if constexpr (std::is_same_v<Event, protocol::MasterChanged>) {
          // Noted even when the actor is not in the player list; in that case no listener is told.
          room->masterActor = event.actor;
          if (const RoomPlayer* master = FindPlayer(event.actor)) {
            // A copy, because a listener may disconnect, which destroys the player list while
            // others are still to be told.
            const RoomPlayer copy = *master;
            Tell([&](RoomListener& listener) { listener.OnMasterSwitched(copy); });
          }
        } else if constexpr (std::is_same_v<Event, protocol::SetRoomProperties>) {
          for (const auto& property : event.properties)
            protocol::SetProperty(room->properties, property.key, property.value);
          if (event.open) room->open = *event.open;
          if (event.visible) room->visible = *event.visible;
          if (event.lobbyKeys) room->lobbyKeys = *event.lobbyKeys;
          Tell([&](RoomListener& listener) { listener.OnRoomPropertiesChanged(event.properties); });
        } else if constexpr (std::is_same_v<Event, protocol::LoadScene>) {
          room->scene = event.scene;
          objects.clear();
          outgoingStates.clear();
          Tell([&](RoomListener& listener) { listener.OnLoadScene(event.scene); });
        } else if constexpr (std::is_same_v<Event, protocol::RemoteCall>) {
          const RoomCall call{
              .sender = event.sender, .viewId = event.viewId, .method = event.method, .args = std::move(event.args)};
          Tell([&](RoomListener& listener) { listener.OnRemoteCall(call); });
        } else if constexpr (std::is_same_v<Event, protocol::CreateObject> ||
                             std::is_same_v<Event, protocol::DestroyObject> ||
                             std::is_same_v<Event, protocol::OwnershipChanged> ||
                             std::is_same_v<Event, protocol::ObjectStates>) {
          HandleObjectTraffic(std::move(event));
        }
        // Pong only shows that the server is there, which Poll has noted.
      },
      std::move(message));
}

void RoomClient::HandleRoomJoined(protocol::RoomJoined joined) {
  // Only a device waiting for a room takes one; otherwise the message is ignored.
  if (state != State::Joining) return;
  state = State::InRoom;
  rooms.clear();
  CurrentRoom entered{.name = joined.name,
                      .maxPlayers = joined.maxPlayers,
                      .open = joined.open,
                      .visible = joined.visible,
                      .properties = std::move(joined.properties),
                      .lobbyKeys = std::move(joined.lobbyKeys),
                      .scene = joined.scene,
                      .localActor = joined.localActor,
                      .masterActor = joined.masterActor,
                      .pass = std::move(pendingPass)};
  // A moved-from string may hold anything, so it is emptied, or an old pass could end up with the
  // next room.
  pendingPass.clear();
  for (const auto& player : joined.players)
    entered.players.push_back(RoomPlayer{.actor = player.actor,
                                         .nickname = player.nickname,
                                         .userId = player.userId,
                                         .isLocal = player.actor == joined.localActor});
  // Room and objects are complete before the first callback, so a listener can look up players and
  // objects from inside OnJoinedRoom.
  room = std::move(entered);
  objects.clear();
  outgoingStates.clear();
  nextViewSerial = 1;
  for (const auto& object : joined.objects)
    objects[object.viewId] = NetObject{.viewId = object.viewId,
                                       .templateName = object.templateName,
                                       .creator = object.creator,
                                       .owner = object.owner,
                                       .state = object.state};
  const std::uint64_t session = generation;
  if (joined.created) Tell([](RoomListener& listener) { listener.OnCreatedRoom(); });
  Tell([](RoomListener& listener) { listener.OnJoinedRoom(); });
  // A device that comes in late follows the scene that the master loaded, then gets its objects.
  if (!joined.scene.empty() && session == generation && room)
    Tell([&](RoomListener& listener) { listener.OnLoadScene(joined.scene); });
  // Walks the message rather than the map, which callbacks may change. Each object is looked up
  // again: one destroyed meanwhile is skipped, and the rest are told with their present owner and
  // state.
  for (const auto& object : joined.objects) {
    if (session != generation || !room) return;
    const auto found = objects.find(object.viewId);
    if (found == objects.end()) continue;
    const NetObject copy = found->second;
    Tell([&](RoomListener& listener) { listener.OnObjectCreated(copy); });
  }
}

void RoomClient::HandleError(const protocol::Error& error) {
  if (error.text.rfind(kClosedPrefix, 0) == 0) {
    // The server says why before it closes; that is the cause to report.
    closeCause = error.text.substr(std::string(kClosedPrefix).size());
    return;
  }
  // Remembered before the state is put back, since the tests below still need it. Putting it back
  // before the callback lets a listener try another room from inside it.
  const bool joining = state == State::Joining;
  if (joining && (error.request == MessageType::CreateRoom || error.request == MessageType::JoinRoom))
    state = stateBeforeJoining;
  if (joining && error.request == MessageType::CreateRoom)
    return Tell([&](RoomListener& listener) { listener.OnCreateRoomFailed(error.code, error.text); });
  if (joining && error.request == MessageType::JoinRoom)
    return Tell([&](RoomListener& listener) { listener.OnJoinRoomFailed(error.code, error.text); });
  if (state == State::Leaving && error.request == MessageType::LeaveRoom) {
    // The server had us out already.
    room.reset();
    state = State::Connected;
  }
  Tell([&](RoomListener& listener) { listener.OnRequestRefused(error.code, error.text); });
}

}  // namespace flickwell::inline platform
