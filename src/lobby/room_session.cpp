/*
 * Brings a room from the lobby to a set-up board. StartGame stores the device's player id and lets
 * the master load the match scene. Each device whose match scene has started reports to the
 * master, which calls RPC_CreatePlayer on all devices; there only the master goes on, and only
 * once, to raise the event that spawns the board. Begin has to set `view` before a scene can be
 * reported.
 */
#include "lobby/room_session.h"

#include <algorithm>

#include "lobby/multiplayer_settings.h"
#include "match/client_manager.h"
#include "platform/log.h"
#include "platform/rooms.h"

namespace flickwell::lobby {

void RoomSession::Wake() {
  // The newest session takes over: a start scene loaded again brings its own.
  if (room && room.Get() != this) GetDevice().Destroy(&room->GetNode());
  room = this;
  GetNode().KeepAcrossScenes();
}

void RoomSession::Shown() {
  RoomLink::onSceneStarted.Subscribe(*this, [this](std::string scene) { OnSceneFinishedLoading(scene); });
}

// Paired with Shown, so a hidden session does not react to scenes.
void RoomSession::Hidden() { RoomLink::onSceneStarted.Unsubscribe(*this); }

void RoomSession::Begin() {
  auto* own = GetNode().Get<NetworkView>();
  if (!own) {
    Log::Error("the room session has no networked view: the match can't start");
    return;
  }
  // Without a networked view this stays unset, and the later steps that need it send nothing.
  view = own->Self<NetworkView>();
  own->AnswerWith<>("RPC_LoadedGameScene", [this] { RPC_LoadedGameScene(); });
  own->AnswerWith<>(
      "RPC_CreatePlayer", [this] { RPC_CreatePlayer(); }, CallSenders::MasterOnly);
}

void RoomSession::StartGame() {
  // Comes before the master check so that a device that is not the master gets its player id too.
  AssignPlayerDataOnRegistration();
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  if (!client || !client->IsMasterClient()) return;
  auto* settings = MultiplayerSettings::multiplayerSetting.Get();
  std::string scene = settings ? settings->multiplayerScene : std::string("CarromGame");
  if (!client->LoadSceneForAll(scene)) Log::Error("the match scene {} could not be loaded for the room", scene);
}

void RoomSession::AssignPlayerDataOnRegistration() {
  auto* settings = MultiplayerSettings::multiplayerSetting.Get();
  auto* relay = match::ClientManager::Instance.Get();
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  if (!settings) return;
  std::vector<std::string> players = relay ? relay->InGamePlayersList : std::vector<std::string>();
  std::string own = client ? client->Nickname() : std::string();
  auto found = std::find(players.begin(), players.end(), own);
  // Only a device in a room can fall back on the room's own list; otherwise the search stays
  // without a result.
  if (found == players.end() && client && client->Room()) {
    // The list is refreshed every two seconds; a device that is not on it yet reads the room itself.
    players.clear();
    for (const auto& player : client->Room()->players) players.push_back(player.nickname);
    // The fresh list is handed back, so that other readers of it see this device as well.
    if (relay) relay->InGamePlayersList = players;
    found = std::find(players.begin(), players.end(), own);
  }
  settings->playersList = players;
  if (found == players.end()) {
    Log::Error("{} is not among the room's players: no player id", own);
    settings->playerID = 0;
    settings->playerName = own;
    return;
  }
  // Position 0 gives id 1 and position 2 gives id 3, which leaves 0 to mean that no id was found.
  // The ids agree between devices only while their lists have the same order.
  settings->playerID = static_cast<int>(found - players.begin()) + 1;
  settings->playerName = *found;
  Log::Info("{} plays as player {}", settings->playerName, settings->playerID);
}

void RoomSession::OnSceneFinishedLoading(const std::string& scene) {
  auto* settings = MultiplayerSettings::multiplayerSetting.Get();
  // Other scenes pass by without a report, as the session lives on through scene changes.
  if (!settings || scene != settings->multiplayerScene || !view) return;
  // The match controller writes the player data again when it starts; a device knows its id from here.
  AssignPlayerDataOnRegistration();
  view->Call("RPC_LoadedGameScene", CallTargets::MasterClient);
}

void RoomSession::RPC_LoadedGameScene() {
  if (view) view->Call("RPC_CreatePlayer", CallTargets::All);
}

void RoomSession::RPC_CreatePlayer() {
  Log::Info("a match scene stands: create the players");
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  // Each device's report leads to a call here, so a room of four can bring four on the master.
  // `instantiated` lets the first through and keeps the board from being spawned again.
  if (!client || !client->IsMasterClient() || instantiated) return;
  instantiated = true;
  onSpawnBoard.Raise(this);
  if (match::ClientManager::Instance) match::ClientManager::Instance->m_IsGameStarted = true;
}

}  // namespace flickwell::lobby
