/*
 * Handle takes each decoded request of a room connection, answers the small ones itself and hands
 * the rest to a method that checks first and changes state last. Greet gives the peer its lobby,
 * in which CreateRoom makes a room and JoinRoom finds one; both end in EnterRoom. LeaveRoom and
 * Forget undo that entry: the member, the pass, the lobby's listing and, with the last member, the
 * room and its place in the count per address. Peers hold plain pointers to lobbies and rooms, so
 * the order of these steps matters. Tick does the timed work.
 */
#include "server/room_service.h"

#include <cstdio>
#include <type_traits>
#include <vector>

#include "protocol/limits.h"

namespace flickwell::server {
namespace {

using protocol::ErrorCode;
using protocol::MessageType;

constexpr double kSilenceCheckSeconds = 1;

// Each step (adding, xor with a right shift, multiplying by an odd number) can be undone modulo
// 2^64, so two different inputs never give the same result.
std::uint64_t Mix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

}  // namespace

// The base is built first and copies what it needs from the parameter; only then is the parameter
// moved into the member of the same name.
RoomService::RoomService(ServiceOutput& output, RoomServiceSettings settings)
    : ClientService(output, {.flood = settings.flood,
                             .silenceLimitSeconds = settings.silenceLimitSeconds,
                             .hello = MessageType::Hello,
                             .log = settings.log}),
      settings(std::move(settings)) {}

RoomService::~RoomService() = default;

void RoomService::Handle(RoomPeer& peer, protocol::Message message, std::string_view asSent) {
  // Read before the visit, because the branches move the request out of the message and a refusal
  // still needs its type.
  const MessageType type = protocol::TypeOf(message);
  std::visit(
      [&](auto&& request) {
        using Request = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<Request, protocol::Hello>) {
          if (peer.greeted) return Refuse(peer, type, ErrorCode::InvalidRequest, "already greeted");
          Greet(peer, std::move(request));
        } else if constexpr (std::is_same_v<Request, protocol::SetNickname>) {
          if (!FitsName(request.nickname)) return Refuse(peer, type, ErrorCode::InvalidRequest, "nickname too long");
          // The name lives in up to three places: the peer, the room that shows it and the pass
          // that the chats read. Outside a room only the peer's copy changes, and EnterRoom hands
          // it on later.
          peer.nickname = request.nickname;
          if (peer.room) peer.room->Rename(peer.actor, peer.nickname);
          if (settings.passes && !peer.pass.empty()) settings.passes->Rename(peer.pass, peer.nickname);
        } else if constexpr (std::is_same_v<Request, protocol::JoinLobby>) {
          // This branch and the next use the peer's lobby without a check, so Greet must have run
          // for the peer.
          if (peer.room) return Refuse(peer, type, ErrorCode::InvalidRequest, "leave the room first");
          peer.flood.Charge(peer.lobby->Join(peer.connection));
        } else if constexpr (std::is_same_v<Request, protocol::LeaveLobby>) {
          peer.lobby->Leave(peer.connection);
          output.Send(peer.connection, Share(protocol::LeftLobby{}));
        } else if constexpr (std::is_same_v<Request, protocol::CreateRoom>) {
          CreateRoom(peer, std::move(request));
        } else if constexpr (std::is_same_v<Request, protocol::JoinRoom>) {
          JoinRoom(peer, request);
        } else if constexpr (std::is_same_v<Request, protocol::LeaveRoom>) {
          LeaveRoom(peer);
        } else if constexpr (std::is_same_v<Request, protocol::ObjectStates>) {
          // States still on their way after a leave are no fault.
          if (peer.room) peer.room->UpdateStates(peer.actor, std::move(request), asSent);
        } else if constexpr (std::is_same_v<Request, protocol::SetRoomProperties> ||
                             std::is_same_v<Request, protocol::LoadScene> ||
                             std::is_same_v<Request, protocol::RemoteCall> ||
                             std::is_same_v<Request, protocol::CreateObject> ||
                             std::is_same_v<Request, protocol::DestroyObject> ||
                             std::is_same_v<Request, protocol::RequestOwnership>) {
          // One check serves all six requests, so the calls below can rely on a room. Each leaves
          // its verdict in `refusal`, and an empty one means the room accepted the request.
          if (!peer.room) return Refuse(peer, type, ErrorCode::NotInRoom, "not in a room");
          Room& room = *peer.room;
          std::optional<Refusal> refusal;
          if constexpr (std::is_same_v<Request, protocol::SetRoomProperties>) {
            refusal = room.SetProperties(peer.actor, std::move(request));
            // Only an accepted change is reported to the lobby.
            if (!refusal) peer.lobby->ListingChanged(room);
          } else if constexpr (std::is_same_v<Request, protocol::LoadScene>) {
            refusal = room.LoadScene(peer.actor, std::move(request));
          } else if constexpr (std::is_same_v<Request, protocol::RemoteCall>) {
            refusal = room.Call(peer.actor, std::move(request), asSent);
          } else if constexpr (std::is_same_v<Request, protocol::CreateObject>) {
            refusal = room.CreateObject(peer.actor, std::move(request));
          } else if constexpr (std::is_same_v<Request, protocol::DestroyObject>) {
            refusal = room.DestroyObject(peer.actor, std::move(request));
          } else {
            refusal = room.RequestOwnership(peer.actor, request);
          }
          if (refusal) Refuse(peer, type, refusal->code, refusal->text);
        } else {
          // The chats' requests belong on their own connections; the server's own messages were
          // turned away in Receive.
          Refuse(peer, type, ErrorCode::InvalidRequest, "not a request of the room service");
        }
      },
      std::move(message));
}

void RoomService::Greet(RoomPeer& peer, protocol::Hello hello) {
  if (DroppedForProtocol(peer, hello.protocolVersion)) return;
  if (!FitsName(hello.appId) || !FitsName(hello.gameVersion) || !FitsName(hello.nickname) || !FitsName(hello.userId))
    return Drop(peer.connection, "a name in the hello is too long");
  // Set only after every check has passed; a peer dropped above has no lobby yet, and Forget then
  // has nothing to undo.
  peer.greeted = true;
  peer.nickname = std::move(hello.nickname);
  peer.userId = std::move(hello.userId);
  if (peer.userId.empty()) {
    char id[17];
    // Sixteen hex digits and the closing NUL fill the 17 bytes exactly. The counter goes up before
    // use, so each id made here comes from a new input to Mix; an id that the client sent is kept
    // as it is.
    std::snprintf(id, sizeof id, "%016llx",
                  static_cast<unsigned long long>(Mix(settings.userIdSeed * 0x100000001B3ull + ++madeUserIds)));
    peer.userId = id;
  }
  // Application id and game version together pick the lobby; a separator that neither holds keeps
  // "a"+"bc" apart from "ab"+"c".
  peer.lobbyKey = hello.appId + '\0' + hello.gameVersion;
  // An unknown key gets a null entry here, which the next line fills. The map owns the lobby, and
  // the peer's plain pointer stays good until Forget erases the entry.
  auto& lobby = lobbies[peer.lobbyKey];
  if (!lobby) lobby = std::make_unique<Lobby>(output);
  peer.lobby = lobby.get();
  // Paired with the -1 in Forget, which then asks whether the lobby is still used.
  peer.lobby->CountPeer(+1);
  output.Send(peer.connection, Share(protocol::Welcome{.userId = peer.userId}));
}

void RoomService::CreateRoom(RoomPeer& peer, protocol::CreateRoom request) {
  const auto refuse = [&](ErrorCode code, const std::string& text) {
    Refuse(peer, MessageType::CreateRoom, code, text);
  };
  // All refusals come before the first lasting change, so a refused request leaves no room and no
  // count behind.
  if (peer.room) return refuse(ErrorCode::InvalidRequest, "leave the room first");
  if (request.name.empty() || !FitsName(request.name)) return refuse(ErrorCode::InvalidRequest, "bad room name");
  if (request.maxPlayers < static_cast<std::uint32_t>(protocol::kMinPlayersPerRoom) ||
      request.maxPlayers > static_cast<std::uint32_t>(protocol::kMaxPlayersPerRoom))
    return refuse(ErrorCode::InvalidRequest, "a room takes 1 to 45 players");
  // The number of properties is limited before the loop and the weighing go through them.
  if (request.properties.size() > protocol::kMaxPropertyCount || request.lobbyKeys.size() > protocol::kMaxPropertyCount)
    return refuse(ErrorCode::InvalidRequest, "too many properties");
  for (const auto& property : request.properties)
    if (property.key.empty() || !FitsName(property.key))
      return refuse(ErrorCode::InvalidRequest, "a property key is empty or too long");
  if (auto refusal = WeighProperties(request.properties, request.lobbyKeys))
    return refuse(refusal->code, refusal->text);
  if (peer.lobby->FindRoom(request.name)) return refuse(ErrorCode::RoomExists, "A game with that name exists");
  // Looking up a new address inserts a zero. With a limit of 64, an address that has 63 rooms open
  // may make one more, and at 64 it is refused.
  std::size_t& opened = roomsOfAddress[peer.address];
  if (opened >= settings.roomsPerAddress) {
    // With a limit of 0 the entry just inserted would stay behind for every refused address, so it
    // is taken out again.
    if (opened == 0) roomsOfAddress.erase(peer.address);
    return refuse(ErrorCode::InvalidRequest, "too many rooms from one address");
  }
  ++opened;
  Room& room = peer.lobby->AddRoom(request);
  // The room counts against its creator's address until it ends, even when the creator leaves
  // earlier and others stay, so the address is kept by room and not by peer.
  roomAddress[&room] = peer.address;
  EnterRoom(peer, room, true);
}

void RoomService::JoinRoom(RoomPeer& peer, const protocol::JoinRoom& request) {
  const auto refuse = [&](ErrorCode code, const std::string& text) { Refuse(peer, MessageType::JoinRoom, code, text); };
  if (peer.room) return refuse(ErrorCode::InvalidRequest, "leave the room first");
  Room* room = peer.lobby->FindRoom(request.name);
  if (!room) return refuse(ErrorCode::RoomNotFound, "Game does not exist");
  // Full before closed: a room that filled up is usually closed by its master too, and the player
  // should read that it is full.
  if (room->IsFull()) return refuse(ErrorCode::RoomFull, "Game full");
  if (!room->IsOpen()) return refuse(ErrorCode::RoomClosed, "Game closed");
  EnterRoom(peer, *room, false);
}

void RoomService::EnterRoom(RoomPeer& peer, Room& room, bool created) {
  // Entering a room leaves the lobby; the client rejoins it after leaving the room.
  peer.lobby->Leave(peer.connection);
  // The pass goes first, so that the member holds it when it hears it is in the room.
  if (settings.passes) {
    peer.pass = settings.passes->Issue({RoomKey(peer.lobbyKey, room.Name()), room.Name(), peer.nickname});
    output.Send(peer.connection, Share(protocol::RoomPass{.pass = peer.pass}));
  }
  // The actor number that the room gives out is what later requests and Remove name this member
  // by.
  peer.actor = room.Add(peer.connection, peer.nickname, peer.userId, created);
  peer.room = &room;
  // Reported after Add, so that the lobby looks at the room with its new member in it.
  peer.lobby->ListingChanged(room);
}

void RoomService::LeaveRoom(RoomPeer& peer) {
  if (!peer.room) return Refuse(peer, MessageType::LeaveRoom, ErrorCode::NotInRoom, "not in a room");
  Room& room = *peer.room;
  room.Remove(peer.actor);
  // Revoke runs its listeners before it returns, so they have heard of the leave before this
  // client is sent RoomLeft.
  ReturnPass(peer);
  peer.room = nullptr;
  peer.actor = 0;
  // Comes after the peer's pointer is cleared, because it may end the room; `room` must not be
  // used below this line.
  LeftRoom(peer, room);
  output.Send(peer.connection, Share(protocol::RoomLeft{}));
}

// Undoes the same things as LeaveRoom but sends the peer no answer. The room goes first, since
// LeftRoom still needs the lobby.
void RoomService::Forget(RoomPeer& peer) {
  // True for a peer that never got through Greet, and for one already forgotten, as the lobby
  // pointer is cleared at the end.
  if (!peer.lobby) return;
  if (peer.room) {
    Room& room = *peer.room;
    room.Remove(peer.actor);
    ReturnPass(peer);
    peer.room = nullptr;
    LeftRoom(peer, room);
  }
  peer.lobby->Leave(peer.connection);
  peer.lobby->CountPeer(-1);
  // Asked after this peer is out of the count. Erasing the entry destroys the lobby, so the
  // pointer is cleared right after.
  if (peer.lobby->IsUnused()) lobbies.erase(peer.lobbyKey);
  peer.lobby = nullptr;
}

void RoomService::LeftRoom(RoomPeer& peer, Room& room) {
  peer.lobby->ListingChanged(room);
  // Kept as a key only: once the room is dropped, the pointer may be looked up but not followed.
  const Room* gone = &room;
  if (!peer.lobby->DropRoomIfEmpty(room.Name())) return;
  const auto found = roomAddress.find(gone);
  if (found == roomAddress.end()) return;
  // The address comes from `found`, so that entry is erased last. A count of 3 becomes 2 and
  // stays; a count of 1 becomes 0 and its entry goes, which keeps the map to addresses with open
  // rooms.
  if (const auto count = roomsOfAddress.find(found->second); count != roomsOfAddress.end() && --count->second == 0)
    roomsOfAddress.erase(count);
  roomAddress.erase(found);
}

void RoomService::ReturnPass(RoomPeer& peer) {
  if (!settings.passes || peer.pass.empty()) return;
  // Revoke gets a reference to the peer's own string and hands it on to the listeners, so the
  // string is cleared only afterwards.
  settings.passes->Revoke(peer.pass);
  peer.pass.clear();
}

void RoomService::Tick(double now) {
  // Going through every peer costs more than the rest of a tick; once a second finds the silent ones in time.
  if (now - lastSilenceCheck >= kSilenceCheckSeconds) {
    lastSilenceCheck = now;
    DropSilent(now, "silent for more than " + std::to_string(static_cast<int>(settings.silenceLimitSeconds)) + " s");
  }
  // Returns early, so work meant for every tick belongs above this line. With an interval of 0.2,
  // ticks at 10.00, 10.10 and 10.25 flush at the first and the last. The next wait counts from the
  // flush itself, so a long pause is followed by one flush and not by several.
  if (now - lastListFlush < settings.roomListIntervalSeconds) return;
  lastListFlush = now;
  for (auto& [key, lobby] : lobbies) lobby->Flush(now);
}

}  // namespace flickwell::server
