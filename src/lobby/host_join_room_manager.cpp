/*
 * Switches between the screens for hosting and joining, and runs the waits behind them. A screen
 * is opened by hiding the others first, so that one shows at a time. Hosting goes from the form
 * check through leaving the old room and lobby to entering the lobby again, where LobbyManager2
 * gets the request once the rooms have been heard. The room list likewise leaves a room before it
 * asks for the lobby. The room client is looked up again after a wait, because it may have gone in
 * the meantime.
 */
#include "lobby/host_join_room_manager.h"

#include "lobby/custom_room_info.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_texts.h"
#include "lobby/room_names.h"
#include "platform/log.h"

namespace flickwell::lobby {

namespace {
constexpr float kJoinLobbyDelaySeconds = 1;
constexpr float kFormMessageSeconds = 4;
constexpr float kFailureMessageSeconds = 5;

void SetShown(const Ref<Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}

}  // namespace

// The canvas around the screens is left as it is, so code that closes the whole set has to hide
// hostOrJoinRoomCanvas itself.
void HostJoinRoomManager::HideAllHostingScreens() {
  SetShown(waitingScreen, false);
  SetShown(mainHostJoinScreen, false);
  SetShown(hostRoomNameInputScreen, false);
  SetShown(availableRoomsListScreen, false);
}

void HostJoinRoomManager::ShowMainHostJoinScreen() {
  HideAllHostingScreens();
  SetShown(hostOrJoinRoomCanvas, true);
  SetShown(mainHostJoinScreen, true);
  StartRoutine(JoinLobbyAfter(kJoinLobbyDelaySeconds));
}

Routine HostJoinRoomManager::JoinLobbyAfter(float seconds) {
  co_await Seconds{seconds};
  // Looked up after the wait, not before it: by now the client may be gone or already in the
  // lobby, and then there is nothing to join.
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  if (client && !client->InLobby()) client->JoinLobby();
}

void HostJoinRoomManager::HideMainHostJoinScreen() {
  HideAllHostingScreens();
  SetShown(mainHostJoinScreen, false);
}

void HostJoinRoomManager::ShowHideHostOrJoinRoomCanvas(bool show) {
  HideAllHostingScreens();
  SetShown(hostOrJoinRoomCanvas, show);
  SetShown(mainHostJoinScreen, show);
}

void HostJoinRoomManager::ShowHostRoomNameInputScreen() {
  HideAllHostingScreens();
  SetShown(hostRoomNameInputScreen, true);
}

void HostJoinRoomManager::HideHostRoomNameInputScreen() {
  HideAllHostingScreens();
  // The leaving runs as a routine of the lobby and is not awaited here, so the main screen shows
  // while it still goes on.
  if (LobbyManager2::Instance) LobbyManager2::Instance->StartRoutine(LobbyManager2::Instance->LeaveRoomToJoinNew());
  SetShown(mainHostJoinScreen, true);
}

void HostJoinRoomManager::ShowAvailableRoomsScreen() {
  HideAllHostingScreens();
  SetShown(availableRoomsListScreen, true);
  // Sets the notice from the rows already there; the routine below may bring newer ones later.
  RefreshRoomsNotice();
  StartRoutine(RefreshRoomList());
}

Routine HostJoinRoomManager::RefreshRoomList() {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  if (!client) co_return;
  if (client->InRoom()) client->LeaveRoom();
  // A vanished client ends the wait as well as a left room, which is why the client is fetched and
  // tested once more below.
  co_await Until{[this] { return !RoomLink::ClientOf(GetDevice()) || !RoomLink::ClientOf(GetDevice())->InRoom(); }};
  client = RoomLink::ClientOf(GetDevice());
  if (client && !client->InLobby()) {
    client->JoinLobby();
    Log::Info("waiting for the lobby's rooms");
  } else if (client && LobbyManager2::Instance) {
    // Already in the lobby, the connection has kept its rooms; a lobby screen made since (after the
    // restart that new content asks for) has heard none of them.
    LobbyManager2::Instance->OnRoomListUpdate(client->Rooms());
  }
}

void HostJoinRoomManager::HideAvailableRoomsScreen() {
  SetShown(availableRoomsListScreen, false);
  if (LobbyManager2::Instance) LobbyManager2::Instance->StartRoutine(LobbyManager2::Instance->LeaveRoomToJoinNew());
  SetShown(mainHostJoinScreen, true);
}

void HostJoinRoomManager::HostRoom() { StartRoutine(HostRoutine()); }

Routine HostJoinRoomManager::HostRoutine() {
  Log::Info("hosting a room");
  // A form without the input field counts as an empty entry and ends in the message about required
  // fields.
  Text typedName = roomCreateInputfield ? roomCreateInputfield->GetText() : Text();
  Text typedLimit = roomMaxPlayersInputfield ? roomMaxPlayersInputfield->GetText() : Text();
  if (typedName.empty() || typedLimit.empty()) {
    StartRoutine(_DisplayRoomFailureMessages(InterfaceText("fillAllRequiredFieldsTxt"), kFormMessageSeconds));
    co_return;
  }
  std::optional<int> limit = ReadPlayersLimit(typedLimit);
  if (!limit) {
    StartRoutine(_DisplayRoomFailureMessages(InterfaceText("enterValidPlayersRoomLimitTxt"), kFormMessageSeconds));
    co_return;
  }
  LobbyManager2* lobby = LobbyManager2::Instance.Get();
  if (!lobby) co_return;
  if (RoomClient* client = RoomLink::ClientOf(GetDevice()); client && !client->IsConnected())
    lobby->ConnectToMasterServer();
  // Waits without a time limit until the service is connected and ready. The form stays on the
  // screen meanwhile, since the screens change only after this.
  co_await lobby->StartRoutine(lobby->PreCheckNetworkStatesBeforeJoining());

  CustomRoomInfo request;
  request.roomName = typedName;
  // A uint8_t holds at most 255, so the cast depends on the range that ReadPlayersLimit lets
  // through; 256 would become 0.
  request.playersLimit = static_cast<uint8_t>(*limit);
  // This hides the waiting screen too, so it has to come before ShowWaitingScreen.
  HideAllHostingScreens();
  ShowWaitingScreen("Create");
  // This leaves the lobby as well as the room. Entering it again below makes OnJoinedLobby clear
  // roomListHeard, so that the name is compared with a new list and not with rooms heard of
  // earlier.
  co_await lobby->StartRoutine(lobby->LeaveRoomToJoinNew());

  if (RoomClient* client = RoomLink::ClientOf(GetDevice()); client && !client->InLobby()) client->JoinLobby();
  co_await Until{[this] { return !RoomLink::ClientOf(GetDevice()) || RoomLink::ClientOf(GetDevice())->InLobby(); }};
  // The name is checked against the lobby's rooms, which come just after the lobby is entered.
  co_await Until{[] { return !LobbyManager2::Instance || LobbyManager2::Instance->roomListHeard; }};
  // The wait above also ends when the lobby component is gone.
  if (!LobbyManager2::Instance) co_return;
  LobbyManager2::Instance->SetupNewRoomInfo(request);
  co_await Until{[this] { return !RoomLink::ClientOf(GetDevice()) || RoomLink::ClientOf(GetDevice())->InRoom(); }};
  if (RoomClient* client = RoomLink::ClientOf(GetDevice()); client && client->Room())
    Log::Info("in the room {}", client->Room()->name);
}

void HostJoinRoomManager::DisplayRoomJoinFailureMessage(const Text& text) {
  StartRoutine(_DisplayRoomFailureMessages(text, kFailureMessageSeconds));
}

Routine HostJoinRoomManager::_DisplayRoomFailureMessages(Text text, float seconds) {
  co_await StartRoutine(ShowForAWhile(roomJoinFailureText, std::move(text), seconds));
}

void HostJoinRoomManager::DisplayRoomListFailureMessage(const Text& text) {
  StartRoutine(ShowForAWhile(roomListFailureText, text, kFailureMessageSeconds));
}

Routine HostJoinRoomManager::ShowForAWhile(Ref<ui::Label> label, Text text, float seconds) {
  if (!label) co_return;
  label->SetText(text);
  label->GetNode().Show();
  co_await Seconds{seconds};
  // The label may have been destroyed during the wait, so it is tested a second time.
  if (!label) co_return;
  label->SetText(Text());
  label->GetNode().Hide();
}

// The purpose picks the text: "Join" and "Create" have their own identifiers. Another purpose, or
// an identifier for which no text is found, shows "Waiting...".
void HostJoinRoomManager::ShowWaitingScreen(const std::string& purpose) {
  SetShown(waitingScreen, true);
  std::string identifier = purpose == "Join"     ? "pleaseWaitRoomJoiningTxt"
                           : purpose == "Create" ? "pleaseWaitRoomCreatingTxt"
                                                 : "";
  Text text = identifier.empty() ? Text() : InterfaceText(identifier);
  if (waitForRoomText) waitForRoomText->SetText(text.empty() ? ToText("Waiting...") : text);
}

void HostJoinRoomManager::HideWaitingScreen() {
  SetShown(waitingScreen, false);
  if (waitForRoomText) waitForRoomText->SetText(Text());
}

void HostJoinRoomManager::SkipRoomJoinAndCreation_BackToRegistration() {
  HideWaitingScreen();
  HideAllHostingScreens();
  if (LobbyManager2::Instance) LobbyManager2::Instance->LeaveRoomAndLobby_RedirectToRegistration();
}

void HostJoinRoomManager::RefreshRoomsNotice() {
  bool anyRow = false;
  // A row on its way out counts as gone, so the notice can appear in the same frame in which the
  // last row is destroyed.
  for (auto& row : allRooms) anyRow = anyRow || (row && !row->IsDestroying());
  SetShown(noRoomsNotice, !anyRow);
}

}  // namespace flickwell::lobby
