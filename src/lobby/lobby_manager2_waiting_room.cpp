/*
 * Entering a room swaps the registration view for the players list, then connects voice and chat
 * and checks whether the room is full. UpdateListOfPlayers matches the rows to the room's players,
 * hands their nicknames to the match relay and ends by setting the start buttons. StartGamePlay
 * shuts the room to newcomers before it starts the session.
 */
#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/room_session.h"
#include "match/client_manager.h"
#include "platform/log.h"
#include "shell/sfx_manager.h"

// The waiting room: entering it on every device, its players list, the start buttons, and the start.
namespace flickwell::lobby {

void LobbyManager2::OnJoinedRoom() {
  RoomClient* client = Client();
  Log::Info("joined the room {}", client->Room() ? client->Room()->name : std::string());
  HideRegistrationView();
  if (playersListScreen) playersListScreen->Show();
  if (HostJoinRoomManager::instance) HostJoinRoomManager::instance->HideWaitingScreen();
  UpdateListOfPlayers();
  if (shell::SFXManager::Instance) shell::SFXManager::Instance->ActivateMusicBtn(true);
  if (match::ClientManager::Instance) match::ClientManager::Instance->AskMasterClientTimerStatus();
  if (apiUpdateBtn) apiUpdateBtn->Hide();
  if (regInputFieldHolder) regInputFieldHolder->Hide();
  if (gdprHolder) gdprHolder->Hide();
  if (createRoomBtn) createRoomBtn->GetNode().Hide();
  ConnectVoiceChat();
  LobbyPartners& partners = LobbyPartners::Current();
  if (partners.HasRoomChat()) {
    try {
      partners.RoomChat().Connect();
      // Inside the try and after Connect, so the master is not asked for the room name when the
      // chat fails to connect.
      if (match::ClientManager::Instance) match::ClientManager::Instance->AskMasterClientToGiveRoomName();
    } catch (const std::exception& error) {
      Log::Error("Error in ChatManager.Instance.GetConnected(): {}", error.what());
    }
  }
  CheckIsRoomFullAfterJoining();
  if (client->Room()) Log::Info("in the room {}", client->Room()->name);
}

// Rows are reused and only the difference is made or destroyed: 2 rows and 3 players add one, 4
// rows and 1 player destroy three. Outside a room the count is 0, so the list empties.
void LobbyManager2::UpdateListOfPlayers() {
  RoomClient* client = Client();
  const CurrentRoom* room = client && client->InRoom() ? client->Room() : nullptr;
  size_t players = room ? room->players.size() : 0;

  // Dead rows are dropped before counting; otherwise they would stand in for players and get no
  // new row.
  std::erase_if(playerRows, [](const Ref<Node>& row) { return !row || row->IsDestroying(); });
  bool changed = playerRows.size() != players;
  Node* grid = playerNamesGridObj ? &playerNamesGridObj->GetNode() : nullptr;
  while (grid && playerRows.size() < players) {
    Node* row = GetDevice().Instantiate(nameBlockTemplate, grid);
    // Without this break a template that can't be made would loop forever, as the row count would
    // never grow.
    if (!row) break;
    row->localScale = {1, 1};
    playerRows.push_back(row->Self());
  }
  while (playerRows.size() > players) {
    GetDevice().Destroy(playerRows.back().Get());
    playerRows.pop_back();
  }
  // Scrolling only on a changed count leaves the player's own scroll position alone when just the
  // names are refreshed.
  if (changed && grid && grid->ActiveInHierarchy())
    if (auto* scroll = grid->GetInParent<ui::ScrollView>()) scroll->SetVerticalPosition(1);

  std::vector<std::string> nicknames;
  for (size_t i = 0; room && i < room->players.size(); ++i) {
    const std::string& nickname = room->players[i].nickname;
    nicknames.push_back(nickname);
    if (i < playerRows.size() && !playerRows[i]->Children().empty())
      // A name is shown as typed: a plain label never reads markup.
      if (auto* label = playerRows[i]->Children()[0]->Get<ui::Label>()) label->SetText(GetDecryptedUserName(nickname));
  }
  // The relay gets the nicknames as the service holds them, in room order, not the shortened form
  // on the labels.
  if (match::ClientManager::Instance) match::ClientManager::Instance->InGamePlayersList = nicknames;
  CheckForStartBtnActivate();
}

void LobbyManager2::CheckForStartBtnActivate() {
  RoomClient* client = Client();
  if (!client || !client->IsConnected() || !client->InRoom() || !client->Room()) return;
  // A match needs two players: with 1 the buttons are off, with 2 they come on, and they go off
  // again if one leaves.
  bool enough = client->Room()->players.size() > 1;
  for (auto& button : startGameBtn)
    if (button) button->SetInteractable(enough);
}

void LobbyManager2::StartGamePlay() {
  RoomClient* client = Client();
  if (!client || !client->InRoom()) return;
  // Closed and hidden: nobody can come in now, and every lobby drops it from its list.
  client->SetRoomProperties({}, false, false);
  if (RoomSession::room) RoomSession::room->StartGame();
  for (auto& button : startGameBtn)
    if (button) button->SetInteractable(false);
}

}  // namespace flickwell::lobby
