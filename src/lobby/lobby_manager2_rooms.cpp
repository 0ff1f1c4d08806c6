/*
 * Making a room passes through three steps, SetupNewRoomInfo, ValidateRoomNameToCreate and
 * CreateRoom, and ends in OnCreatedRoom once the service has answered. Joining a listed room first
 * leaves the present one, then takes the form again and asks. Updates from the lobby are merged
 * into cachedRoomList and copied to currentRoomsList, which the duplicate check, the new room's id
 * and the rows all read. The rows are kept in the host screen's allRooms, index for index with
 * currentRoomsList.
 */
#include <algorithm>

#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/room_details.h"
#include "lobby/room_names.h"
#include "match/client_manager.h"
#include "platform/log.h"
#include "shell/sfx_manager.h"

// Rooms: checking and making a room request, the room cache and its rows, joining a listed room,
// and closing a room that has filled up.
namespace flickwell::lobby {

namespace {
constexpr float kBeforeRequestSeconds = 1;
constexpr const char* kDuplicateRoomText = "Room with the same name already exist!!!";
}  // namespace

void LobbyManager2::SetupNewRoomInfo(CustomRoomInfo info) {
  RoomLink* link = RoomLink::Of(GetDevice());
  if (!link || !link->GetNetwork().IsReachable()) {
    Log::Warning("Error! Please Check Your Internet Connection...");
    return;
  }
  if (LobbyPartners::Current().NeedToCheckAPIData()) {
    Log::Warning("the game content must be checked before a room can be made");
    StartRoutine(ShowDataMissingAlert());
    return;
  }
  // Set only after both checks have passed, so a refused request leaves the submit button as it
  // was. While it is true, EnableSubmitButton keeps the button off.
  regBtnPressed = true;
  // The form is taken before the request because it also sets the nickname, which the other
  // players' lists show.
  SetAndSubmitNewPlayerData();
  StartRoutine(ValidateRoomNameToCreate(std::move(info)));
}

Routine LobbyManager2::ValidateRoomNameToCreate(CustomRoomInfo info) {
  roomAlreadyExists = false;
  // Listed rooms carry full names, so the typed name is made full before it is compared.
  // CreateRoom relies on this value too, for the id and for the name it requests.
  info.roomNameFull = FullRoomName(ToText(gameNameForRoom), info.roomName);
  std::string fullName = ToUtf8(info.roomNameFull);
  // Only rooms this device has heard of are checked; a name taken elsewhere passes here and is
  // left to the service's answer.
  roomAlreadyExists = std::any_of(currentRoomsList.begin(), currentRoomsList.end(),
                                  [&](const RoomInfo& listed) { return listed.name == fullName; });
  if (roomAlreadyExists) {
    Log::Warning(kDuplicateRoomText);
    if (auto* screens = HostJoinRoomManager::instance.Get()) {
      screens->HideWaitingScreen();
      screens->ShowHostRoomNameInputScreen();
      screens->DisplayRoomJoinFailureMessage(ToText(kDuplicateRoomText));
    }
    // The registration view comes back with the host form, so another name can be tried.
    regBtnPressed = false;
    co_return;
  }
  co_await StartRoutine(CreateRoom(std::move(info)));
}

Routine LobbyManager2::CreateRoom(CustomRoomInfo info) {
  RoomOptions options;
  options.maxPlayers = info.playersLimit;
  std::vector<Text> listed;
  for (const auto& room : currentRoomsList) listed.push_back(ToText(room.name));
  // These three are kept in members because OnCreatedRoom publishes them, after this routine has
  // already sent its request.
  gName = ToUtf8(Trim(ToText(gameNameForRoom)));
  rName = ToUtf8(info.roomName);
  rID = std::to_string(NewRoomId(info.roomNameFull, listed));
  m_CreatedRoomName = ToUtf8(info.roomNameFull);
  co_await StartRoutine(PreCheckNetworkStatesBeforeJoining());
  co_await Seconds{kBeforeRequestSeconds};
  // The client is fetched after the waits, not before, since the connection may have changed while
  // the routine was suspended.
  RoomClient* client = Client();
  if (!client || !client->CreateRoom(m_CreatedRoomName, options))
    Log::Warning("the room {} could not be asked for", m_CreatedRoomName);
}

void LobbyManager2::OnCreatedRoom() {
  Log::Info("created the room {}", m_CreatedRoomName);
  RoomClient* client = Client();
  RoomProperties properties;
  protocol::SetProperty(properties, GAME_NAME_PROP_KEY, gName);
  protocol::SetProperty(properties, ROOM_NAME_PROP_KEY, rName);
  protocol::SetProperty(properties, ROOM_ID_PROP_KEY, rID);
  protocol::SetProperty(properties, kCampaignPropKey, static_cast<std::int32_t>(LobbyPartners::Current().CampaignID()));
  // The two flags are open and visible: a new room starts with both on.
  // CheckIsRoomFullAfterJoining later turns off the first alone, StartGamePlay both.
  client->SetRoomProperties(
      properties, true, true,
      std::vector<std::string>{GAME_NAME_PROP_KEY, ROOM_NAME_PROP_KEY, ROOM_ID_PROP_KEY, kCampaignPropKey});
  if (shell::SFXManager::Instance) shell::SFXManager::Instance->ActivateMusicBtn(true);
  HideRegistrationView();
  if (playersListScreen) playersListScreen->Show();
  if (apiUpdateBtn) apiUpdateBtn->Hide();
  if (HostJoinRoomManager::instance) HostJoinRoomManager::instance->HideWaitingScreen();
  if (regInputFieldHolder) regInputFieldHolder->Hide();
  if (gdprHolder) gdprHolder->Hide();
  if (createRoomBtn) createRoomBtn->GetNode().Hide();
  if (auto* relay = match::ClientManager::Instance.Get()) relay->StartTimerOnClient(relay->playersWaitTimeInRoom);
  LobbyPartners& partners = LobbyPartners::Current();
  if (partners.HasRoomChat()) {
    // A chat that fails to connect is only logged; the room and its screens are already set up by
    // then.
    try {
      partners.RoomChat().Connect();
    } catch (const std::exception& error) {
      Log::Error("Error in ChatManager.Instance.GetConnected(): {}", error.what());
    }
  }
}

void LobbyManager2::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
  roomListHeard = true;
  currentRoomsList.clear();
  UpdateCachedRoomList(rooms);
  currentRoomsList = cachedRoomList;
  for (const auto& room : currentRoomsList) Log::Info("listed room {}", room.name);
  Log::Info("{} rooms in this update, {} listed", rooms.size(), currentRoomsList.size());
  // The old rows must go before allRooms is refilled: assign would drop the references and leave
  // the nodes in the grid.
  DestroyAllRoomOnLeaving();
  HostJoinRoomManager* screens = HostJoinRoomManager::instance.Get();
  if (!screens) return;
  // One slot per listed room, left empty for a room without a row. With three rooms of which the
  // second is closed, slots 0 and 2 hold rows and slot 1 stays empty.
  screens->allRooms.assign(currentRoomsList.size(), Ref<Node>());
  for (size_t i = 0; i < currentRoomsList.size(); ++i) {
    const RoomInfo& room = currentRoomsList[i];
    Log::Info("{}: open {}, visible {}, {} players", room.name, room.open, room.visible, room.playerCount);
    // A closed or empty room that is still visible stays in the list, so its name still counts as
    // taken, but it can't be picked.
    if (!room.open || !room.visible || room.playerCount < 1) continue;
    Log::Info("Added: {}", room.name);
    Node* row = GetDevice().Instantiate(screens->roomInfoRowTemplate, screens->roomsContentGridObj.Get());
    if (!row) continue;
    if (auto* details = row->GetInChildren<RoomDetails>(true)) details->AssignRoomInfo(&room);
    screens->allRooms[i] = row->Self();
  }
  // Needed again here: the refresh inside DestroyAllRoomOnLeaving ran while there were no rows.
  screens->RefreshRoomsNotice();
}

// Merges an update instead of replacing the cache, so rooms the update doesn't mention stay. With
// A and B cached, an update of B removed and C visible leaves A and C. A removal of an unknown
// room is ignored.
void LobbyManager2::UpdateCachedRoomList(const std::vector<RoomInfo>& roomList) {
  for (const auto& room : roomList) {
    auto cached = std::find_if(cachedRoomList.begin(), cachedRoomList.end(),
                               [&](const RoomInfo& known) { return known.name == room.name; });
    if (!room.visible || room.removed) {
      if (cached != cachedRoomList.end()) cachedRoomList.erase(cached);
    } else if (cached != cachedRoomList.end()) {
      // Each update is newer than what the cache holds: counts and flags follow the room.
      *cached = room;
    } else {
      cachedRoomList.push_back(room);
    }
  }
}

// Clears only the rows on screen; cachedRoomList and currentRoomsList keep their rooms, so the
// next update can build the rows again.
void LobbyManager2::DestroyAllRoomOnLeaving() {
  HostJoinRoomManager* screens = HostJoinRoomManager::instance.Get();
  if (!screens) return;
  for (auto& row : screens->allRooms)
    if (row) GetDevice().Destroy(row.Get());
  screens->allRooms.clear();
  screens->RefreshRoomsNotice();
}

void LobbyManager2::ReceiveCallForJoiningSpecificRoom(const std::string& fullRoomName) {
  StartRoutine(JoinSpecificRoom(fullRoomName));
}

// The name is taken by value because the routine goes on after its caller has returned, when a
// reference could be dangling.
Routine LobbyManager2::JoinSpecificRoom(std::string fullRoomName) {
  if (fullRoomName.empty()) co_return;
  // The name of a room this device made or was in before is not this one's: the master sends it once in.
  m_CreatedRoomName.clear();
  co_await StartRoutine(LeaveRoomToJoinNew());
  Log::Info("joining the room {}", fullRoomName);
  // Leaving can end with the link down, so it is asked for again before the network check waits on
  // it.
  if (RoomClient* client = Client(); client && !client->IsConnected()) ConnectToMasterServer();
  co_await StartRoutine(PreCheckNetworkStatesBeforeJoining());
  co_await Seconds{kBeforeRequestSeconds};
  SetAndSubmitNewPlayerData();
  RoomClient* client = Client();
  // True means only that the request went out; the outcome arrives later in OnJoinedRoom or
  // OnJoinRoomFailed.
  if (client && client->JoinRoom(fullRoomName)) {
    Log::Info("asked to join {}", fullRoomName);
    if (auto* screens = HostJoinRoomManager::instance.Get()) {
      screens->HideAllHostingScreens();
      screens->ShowWaitingScreen("Join");
    }
  } else {
    Log::Warning("Room Joining Failed!!! -> {}", fullRoomName);
  }
}

void LobbyManager2::CheckIsRoomFullAfterJoining() {
  RoomClient* client = Client();
  const CurrentRoom* room = client ? client->Room() : nullptr;
  if (!room) return;
  if (room->open && room->players.size() >= room->maxPlayers) {
    // Every device that enters runs this check, but only the master writes, so the room gets one
    // change instead of one from each player. With a limit of 4, the fourth entry makes 4 >= 4 and
    // the room closes.
    if (client->IsMasterClient()) {
      Log::Info("the room {} is full now: closing it", room->name);
      client->SetRoomProperties({}, false);
    } else {
      Log::Info("the room {} is full now: its master device closes it", room->name);
    }
  } else {
    Log::Info("the room {} {}", room->name, room->open ? "can take more players" : "was closed already");
  }
}

}  // namespace flickwell::lobby
