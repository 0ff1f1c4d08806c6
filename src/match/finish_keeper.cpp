/*
 * Watches who is still in the room during a match and ends the local game when the room or the
 * players left call for it. A repeating check and the event of a player leaving both lead to
 * CheckActivePlayerCount, which compares the relay's active players with the room's nicknames,
 * marks those who are gone and then has the server relay review the end. Finish lists and
 * last-player requests arrive as events of the client relay. Messages from the bus are kept for a
 * handover, so that they can be told again when the master changes.
 */
#include "match/finish_keeper.h"

#include <algorithm>

#include "match/client_manager.h"
#include "match/game_manager.h"
#include "match/notification_handler.h"
#include "match/server_manager.h"
#include "match/ui_manager.h"
#include "platform/log.h"
#include "shell/rx_msg.h"

namespace flickwell::match {

using shell::MSG_ID;

namespace {
constexpr float kWatchdogFirst = 1;  // seconds after the match scene starts
constexpr float kWatchdogEvery = 2;

NotificationHandler* EndOfGame() {
  GameManager* game = GameManager::Get();
  return game ? game->notificationHandlerRef.Get() : nullptr;
}

bool MyGameOver() {
  GameManager* game = GameManager::Get();
  return game && game->isMyGameOver;
}

}  // namespace

void FinishKeeper::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
}

void FinishKeeper::Begin() {
  ClientManager::onFinishPlayerPositionList.Subscribe(*this, [this] { ReceiveFinishPlayerPositionList(); });
  ClientManager::onLastPlayerFinishRequest.Subscribe(*this, [this] { ReceiveLastPlayerFinishRequest(); });
  // Kept, so that a new master can hear them again.
  shell::MessageBus::Subscribe(*this, [this](const shell::RXMsg& message) { handover.Keep(message); });
  if (RoomLink* link = RoomLink::Of(GetDevice())) {
    listening = &link->Client();
    listening->AddListener(this);
    // Later changes arrive through OnRoomPropertiesChanged, but a mark set before this listener
    // was added would not, so the room's present properties are read once here.
    if (const CurrentRoom* room = listening->Room()) MasterHandover::ReadReportedMark(room->properties);
  }
  // The check repeats as well as running on each departure, so one that was cut short by its early
  // return, for instance before play had started, is made up for within two seconds.
  InvokeRepeating([this] { CheckActivePlayerCount(); }, kWatchdogFirst, kWatchdogEvery);
}

void FinishKeeper::Destroyed() {
  if (!listening) return;
  // The link may be gone by now or hold another client, so the stored pointer is only compared
  // with the link's present client and is used only when the two are the same.
  if (RoomLink* link = RoomLink::Of(GetDevice()); link && &link->Client() == listening) listening->RemoveListener(this);
  listening = nullptr;
}

RoomClient* FinishKeeper::Client() const {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  // Null outside a room as well as without a client, so a caller that gets a client may read its
  // Room() at once.
  return client && client->InRoom() ? client : nullptr;
}

std::vector<std::string> FinishKeeper::RoomNicknames() const {
  std::vector<std::string> names;
  if (RoomClient* client = Client())
    for (const RoomPlayer& player : client->Room()->players) names.push_back(player.nickname);
  return names;
}

// ---- the master ----

void FinishKeeper::ReviewOnMaster() {
  if (auto* server = ServerManager::Instance.Get()) server->ReviewTheEnd();
}

// ---- every device ----

void FinishKeeper::ReceiveFinishPlayerPositionList() {
  auto* relay = ClientManager::Instance.Get();
  GameManager* game = GameManager::Get();
  if (!relay || !game) return;
  // Once true this stays true: a later list that does not carry the end flag cannot reopen the
  // session.
  game->endGameSession = game->endGameSession || relay->winPlayerFinishList.IsGameSessionEnded;
  if (auto* ui = UIManager::instance.Get()) ui->VisualizePlayerPositions();
  // Over for the room means over here too: this device's record is still owed.
  if (game->endGameSession && !game->isMyGameOver)
    if (NotificationHandler* notices = EndOfGame()) notices->FinishLastPlayerGame();
}

void FinishKeeper::ReceiveLastPlayerFinishRequest() {
  // A game already over here has nothing left to finish, so a repeated request does not run the
  // ending twice.
  if (MyGameOver()) return;
  if (NotificationHandler* notices = EndOfGame()) notices->FinishLastPlayerGame();
}

void FinishKeeper::CheckActivePlayerCount() {
  auto* relay = ClientManager::Instance.Get();
  GameManager* game = GameManager::Get();
  RoomClient* client = Client();
  if (!relay || !game || !client || !relay->isGamePlayStarted || game->sessionTimeOut) return;
  const auto room = RoomNicknames();
  bool shooterLeft = false;
  std::vector<ActivePlayerData> stayed;
  for (const ActivePlayerData& player : relay->activePlayerList) {
    // Players are matched by full nickname, so activePlName must be spelled exactly as the room
    // has it.
    if (std::find(room.begin(), room.end(), player.activePlName) != room.end()) {
      stayed.push_back(player);
      continue;
    }
    shooterLeft = shooterLeft || player.activePlID == 1 || player.activePlID == 2;
    RemoveGameLeftPlayerData(player);
  }
  // Leavers drop out of the relay's list here, so each is logged and marked once and not again at
  // the next check. It also means shooterLeft is true only in the check that first misses player 1
  // or 2.
  relay->activePlayerList = stayed;
  // The count passed is everyone in the room, not just the active players who stayed.
  if (ShouldEndOwnGameAfterLeave(static_cast<int>(room.size()), shooterLeft, game->isMyGameOver))
    if (NotificationHandler* notices = EndOfGame()) notices->CallMyGameEnded(false);
  ReviewOnMaster();
}

void FinishKeeper::RemoveGameLeftPlayerData(const ActivePlayerData& left) {
  Log::Info("{} has left the match", left.activePlName);
  GameManager* game = GameManager::Get();
  // Ids start at 1 and markers at 0: player 3 uses marker 2. Id 0 gives -1 and is only logged, as
  // is id 5 however long the marker list is.
  const int index = left.activePlID - 1;
  if (game && left.activePlID <= 4 && index >= 0 && index < static_cast<int>(game->gameLeftImgList.size())) {
    if (Node* marker = game->gameLeftImgList[index].Get()) marker->Show();
  } else {
    Log::Info("no marker for player {}", left.activePlID);
  }
}

void FinishKeeper::OnPlayerLeft(const RoomPlayer&) { CheckActivePlayerCount(); }

// The room, its relay and the match are gone with the connection; nothing here can win them back.
void FinishKeeper::OnDisconnected(const std::string& cause) {
  Log::Warning("the connection to the room was lost in the match: {}", cause);
  if (connectionLostPanel) connectionLostPanel->Show();
}

void FinishKeeper::OnRoomPropertiesChanged(const RoomProperties& changed) { MasterHandover::ReadReportedMark(changed); }

void FinishKeeper::OnMasterSwitched(const RoomPlayer& newMaster) {
  Log::Info("{} is the master device now", newMaster.nickname);
  handover.TellNewMaster();
}

}  // namespace flickwell::match
