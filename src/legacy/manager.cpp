#include "legacy/manager.h"

#include <algorithm>

#include "legacy/game.h"
#include "legacy/player.h"
#include "legacy/race_messages.h"
#include "legacy/race_room.h"
#include "legacy/race_texts.h"
#include "legacy/vspc.h"
#include "legacy/win.h"
#include "match/client_manager.h"
#include "match/finish_order.h"
#include "match/player_turn_timer.h"
#include "match/server_manager.h"
#include "platform/log.h"
#include "shell/rx_msg.h"

namespace flickwell::legacy {

using shell::MessageBus;
using shell::MSG_ID;
using shell::RXMsg;

namespace {
constexpr float kWatchFirst = 1, kWatchEvery = 2;  // seconds
constexpr float kComputerThinks = 1;               // seconds before the computer rolls
}  // namespace

bool Manager::automatiquetour(int _currPlTurnID) const {
  const int colour = ColourOfPlayer(_currPlTurnID);
  if (colour < 0 || !game) return v;
  const int first = game->pp[colour][0];
  return first != kStart && first + game->facedice < kFinish;
}

bool Manager::automatiquetour2(int _currPlTurnID) const {
  const int colour = ColourOfPlayer(_currPlTurnID);
  if (colour < 0 || !game) return v;
  const int first = game->pp[colour][0];
  return first != kStart && first + game->facedice < kFinish + 1;
}

bool Manager::CheckIfInInsideHome(int _plID) const {
  const int colour = ColourOfPlayer(_plID);
  if (colour < 0 || !game) return v;
  const int first = game->pp[colour][0];
  return first == kStart || first < kHomeColumn;
}

void Manager::Begin() {
  MessageBus::Subscribe(*this, [this](const RXMsg& message) {
    if (message.msgID != MSG_ID::CC_RECEIVE_OPPONENT_ANSWERING_A_QUESTION_STATUS) return;
    Log::Info("Receiving Opponet is Answering a Question So update the text");
    QuestionStatusNotificationStatus();
  });
  TakeRoster();
  SetMinMaxGameTime();
  // Player 1 opens the race.
  playerTurnID = 1;
  match::PlayerTurnTimer::onRunOut.Subscribe(*this, [this] { OnRunOut(); });
  if (!playsAlone) InvokeRepeating([this] { WatchLeavers(); }, kWatchFirst, kWatchEvery);
}

void Manager::TakeRoster() {
  std::vector<std::string> players;
  if (auto* relay = match::ClientManager::Instance.Get()) players = relay->InGamePlayersList;
  int count = 0;
  for (const std::string& entry : players) count += entry.empty() ? 0 : 1;
  if (!playsAlone) {
    listplayer = {"VSPer", std::to_string(RoomPlayerCount())};
    totalNumofPlayers = RoomPlayerCount();
  }
  auto* relay = match::ClientManager::Instance.Get();
  if (!relay || playsAlone) return;
  relay->activePlayerList.clear();
  racers.clear();
  const std::vector<int> ids = RacePlayerIds(count);
  size_t next = 0;
  for (const std::string& entry : players) {
    if (entry.empty() || next >= ids.size()) continue;
    relay->activePlayerList.push_back({ids[next], entry});
    racers.emplace_back(ids[next++], entry);
  }
}

std::vector<std::string> Manager::RacerNicknames() const {
  std::vector<std::string> names;
  for (const auto& [id, nickname] : racers) names.push_back(nickname);
  return names;
}

void Manager::SetMinMaxGameTime() {
  static const int minimum[] = {0, 5, 10, 10}, maximum[] = {4, 20, 25, 40};
  if (totalNumofPlayers < 1 || totalNumofPlayers > 4) return;
  gameFinishTimeMin = minimum[totalNumofPlayers - 1];
  gameFinishTimeMax = maximum[totalNumofPlayers - 1];
}

void Manager::Frame() {
  if (playerTurnID == lastTurnId) return;
  lastTurnId = playerTurnID;
  Log::Info("Turn ID : {}", playerTurnID);
  if (Game* board = game.Get()) {
    board->automatiquescale(playerTurnID);
    CheckPlayerDisconnectedTurn();
  }
  TurnStatusNotification();
  RestartClock();
  // At this one device the colour in turn is the player's who sits there now, or the computer's.
  Player* local = player.Get();
  if (playsAlone && local) {
    if (againstComputer && playerTurnID != 1) {
      Invoke(
          [this, id = playerTurnID] {
            if (Vspc* computer = GetDevice().FindComponent<Vspc>(); computer && playerTurnID == id) computer->pc(id);
          },
          kComputerThinks);
    } else {
      local->pl_ID = playerTurnID;
      TurnStatusNotification();
    }
  }
}

std::string Manager::NameOf(int id) const {
  if (playsAlone) return ToUtf8(RaceText("raceColour" + std::to_string(id) + "Txt"));
  for (const auto& [racer, nickname] : racers)
    if (racer == id) return match::ShortName(nickname);
  return std::string();
}

void Manager::TurnStatusNotification() {
  ui::Label* line = turnStatusText.Get();
  if (!line) return;
  line->SetText(Text());
  if (turnsEnded) return;
  const Player* local = player.Get();
  if (local && playerTurnID == local->pl_ID)
    line->SetText(RaceText("yourTurnText"));
  else
    line->SetText(ToText(NameOf(playerTurnID)) + u" " + RaceText("opponentTurnText"));
}

void Manager::QuestionStatusNotificationStatus() {
  if (ui::Label* line = turnStatusText.Get(); line && !turnsEnded) {
    line->SetText(Text());
    Log::Info("Opponent Answering Question Index : {}", "opponentAnsweringText");
    line->SetText(ToText(NameOf(playerTurnID)) + u" " + RaceText("opponentAnsweringText"));
  }
  if (auto* timer = match::PlayerTurnTimer::Instance.Get()) timer->StopTurnTimer();
}

void Manager::EndTurns() {
  turnsEnded = true;
  TurnStatusNotification();
}

std::vector<int> Manager::ActiveIds() const {
  std::vector<int> ids;
  if (playsAlone) {
    for (int id : RacePlayerIds(totalNumofPlayers))
      if (!game || !HasFinished(game->pp[ColourOfPlayer(id)])) ids.push_back(id);
    return ids;
  }
  for (const auto& [id, nickname] : racers) {
    const int colour = ColourOfPlayer(id);
    if (!game || colour < 0 || !HasFinished(game->pp[colour])) ids.push_back(id);
  }
  return ids;
}

bool Manager::StillHere(int id) const {
  if (playsAlone) return true;
  const std::vector<std::string> room = RoomNicknames();
  for (const auto& [racer, nickname] : racers)
    if (racer == id) return std::find(room.begin(), room.end(), nickname) != room.end();
  return false;
}

void Manager::SendMessageToAllClientToUpdateTurn() {
  Log::Info("Calling to update turn-> Manager");
  Game* board = game.Get();
  if (!board) return;
  const int colour = ColourOfPlayer(playerTurnID);
  if (colour < 0) return;
  board->currentPlayerPinsIndex.playerID = playerTurnID;
  board->currentPlayerPinsIndex.pinsID.assign(board->pp[colour].begin(), board->pp[colour].end());
  MessageBus::Publish(RXMsg::Create<MSG_ID::CC_SEND_UPDATE_TURN_WAIT>(this, board->currentPlayerPinsIndex));
  AdvanceTurn();
}

void Manager::AdvanceTurn() {
  const int next = NextTurn(playerTurnID, ActiveIds());
  if (next == 0) return;
  playerTurnID = next;
  turnsHandedOn += 1;
  RestartClock();
  if (Game* board = game.Get()) {
    board->canBounceDice = true;
    board->verif = false;
    board->questionOpen = false;
  }
  // The same player again (the others have finished or left) is a turn change all the same.
  if (next == lastTurnId) lastTurnId = 0;
  // The die goes off at once, not at the next frame: a hand-over comes late in a frame (a clock that ran
  // out, a message heard), and the next frame takes its taps before the die's own look at the turn. A page
  // that goes to the background meanwhile would come back with a die that rolls on another player's turn.
  // At a board played at one device the turn stays there, and the next frame gives the die to its colour.
  if (!playsAlone)
    if (Player* local = player.Get()) local->ShowDie();
}

void Manager::CheckPlayerDisconnectedTurn() {
  Log::Info("Checking Current Turn Validity -> {}", lastTurnId);
  if (StillHere(lastTurnId)) {
    Log::Info("/////////// Player Found -> Don't Change the Turn ///////////");
    return;
  }
  Log::Info("/////////// No player Found -> Change the Turn ///////////");
  if (auto* timer = match::PlayerTurnTimer::Instance.Get()) timer->StopTurnTimer();
  // Only the master hands a leaver's turn on, with the leaver's pins as they stand.
  if (IsMasterClient() && lastTurnId == playerTurnID)
    if (Player* local = player.Get()) local->SkipTurn();
}

// Every turn has its whole time, from the moment this device hands it on or hears of it.
void Manager::RestartClock() {
  turnStartedAt = GetDevice().Time();
  auto* timer = match::PlayerTurnTimer::Instance.Get();
  if (!timer) return;
  timer->StartPlayerTurnTimer();
  timer->remainingTime = static_cast<float>(timer->_countdownTime);
}

// The turn's clock ran out: the player in turn passes, on its own device. A clock of the turn before,
// running out just as this one began, passes nothing.
void Manager::OnRunOut() {
  auto* timer = match::PlayerTurnTimer::Instance.Get();
  if (timer && GetDevice().Time() - turnStartedAt < timer->_countdownTime - 1) return;
  Player* local = player.Get();
  if (!local || playerTurnID != local->pl_ID || (againstComputer && playerTurnID != 1)) return;
  if (Game* board = game.Get(); board && board->questionOpen) return;
  local->TurnTimeOver();
}

// Every two seconds: who has left the room since the start. Their markers show, the master looks again
// at the finish list and the records, and a device left alone ends its game.
void Manager::WatchLeavers() {
  auto* relay = match::ClientManager::Instance.Get();
  if (!relay || !InRoom()) return;
  const std::vector<std::string> room = RoomNicknames();
  bool someoneLeft = false;
  for (auto it = relay->activePlayerList.begin(); it != relay->activePlayerList.end();) {
    if (std::find(room.begin(), room.end(), it->activePlName) != room.end()) {
      ++it;
      continue;
    }
    someoneLeft = true;
    if (Game* board = game.Get();
        board && it->activePlID >= 1 && it->activePlID <= static_cast<int>(board->gameLeftImgList.size()))
      if (Node* marker = board->gameLeftImgList[it->activePlID - 1].Get()) marker->Show();
    it = relay->activePlayerList.erase(it);
  }
  if (someoneLeft) {
    if (IsMasterClient())
      if (auto* server = match::ServerManager::Instance.Get()) server->ReviewTheEnd();
    Win* finish = game ? game->win.Get() : nullptr;
    if (room.size() == 1 && finish && !finish->MyGameOver()) finish->CallMyGameEnded(false);
  }
  // The master hands on the turn of a player who has left. A device may hear of the leave before it
  // hears that it is the master now (the master itself left), so the master looks again every time.
  if (someoneLeft || (IsMasterClient() && !StillHere(playerTurnID))) {
    lastTurnId = playerTurnID;
    CheckPlayerDisconnectedTurn();
  }
}

void Manager::Menu() {
  GetDevice().timeScale = 1;
  GetDevice().LoadScene("LudoMainScene");
}

}  // namespace flickwell::legacy
