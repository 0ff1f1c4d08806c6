#include "legacy/player.h"

#include "legacy/game.h"
#include "legacy/kill.h"
#include "legacy/manager.h"
#include "legacy/race_messages.h"
#include "legacy/race_room.h"
#include "legacy/win.h"
#include "match/client_manager.h"
#include "match/finish_order.h"
#include "platform/log.h"
#include "platform/ui/animator.h"
#include "quiz/quiz_mngr.h"
#include "shell/rx_msg.h"

namespace flickwell::legacy {

using shell::MessageBus;
using shell::MSG_ID;
using shell::PayloadOf;
using shell::RXMsg;

namespace {
constexpr float kIdentityDelay = 0.5f;  // seconds before the names go up
constexpr float kTurnOverSeconds = 1;
}  // namespace

void Player::Begin() {
  MessageBus::Subscribe(*this, [this](const RXMsg& message) {
    if (message.msgID == MSG_ID::CC_RECEIVE_UPDATE_TURN_WAIT) {
      Log::Info("Receiving Update Turn For Client");
      UpdatePlayerPins(message.data);
    } else if (message.msgID == MSG_ID::WRONG_ANSWER_DONT_MOVE) {
      Game* board = game.Get();
      if (!board || !board->questionOpen) return;  // a question of this board's roll only
      Log::Info("Receiving Wrong Answer So Changing Turn");
      board->QuestionAnsweredWrong();
      RecheckForFirstTurnStatus();
      StartRoutine(TurnOverWait());
      if (manager) manager->SendMessageToAllClientToUpdateTurn();
    } else if (message.msgID == MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER) {
      if (Game* board = game.Get()) board->QuestionAnsweredRight();
    }
  });
  StartRoutine(SetPlayerData());
}

Routine Player::SetPlayerData() {
  quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get();
  pl_name = quiz && quiz->userInGameDetails.username ? ToUtf8(*quiz->userInGameDetails.username) : std::string();
  std::vector<std::string> players;
  if (auto* relay = match::ClientManager::Instance.Get()) players = relay->InGamePlayersList;
  const bool pair = RoomPlayerCount() == 2 || (players.size() == 3 && players[1].empty());
  pl_ID = 0;
  for (size_t i = 0; i < players.size(); ++i) {
    Log::Info("{}\tPl_Name : {}", players[i], pl_name);
    if (players[i].empty() || players[i] != pl_name) continue;
    pl_ID = pair && i == 1 ? 3 : static_cast<int>(i) + 1;
    break;
  }
  if (pl_ID == 0 && manager && manager->playsAlone) pl_ID = 1;
  if (pl_ID == 0) Log::Error("Player ID Not Found!!!");
  Log::Info("Player ID : {}", pl_ID);
  if (quiz) {
    pl_email = quiz->userInGameDetails.userEmail ? ToUtf8(*quiz->userInGameDetails.userEmail) : std::string();
    pl_age = quiz->userInGameDetails.userAge;
  }
  co_await Seconds{kIdentityDelay};
  co_await Until{[this] { return static_cast<bool>(game); }};
  Game& board = *game;
  ShowNames(board, players, pair);
  if (pl_ID != 1) board.initial = true;
}

void Player::ShowNames(Game& board, const std::vector<std::string>& players, bool pair) {
  int label = 0;
  for (size_t i = 0; i < players.size() && label < kColours; ++i, ++label) {
    if (players[i].empty()) continue;
    // In a room of two the second player plays the third colour, across the board.
    const int at = pair && i == 1 ? 2 : static_cast<int>(i);
    if (ui::Label* name = board.playernamesTextbox[at].Get()) name->SetText(match::ShortName(ToText(players[i])));
    if (pair && i == 1) break;
  }
}

void Player::Frame() { ShowDie(); }

void Player::ShowDie() {
  Game* board = game.Get();
  ui::Button* dice = buttonBounceDice.Get();
  if (!board || !dice || !manager) return;
  Win* finish = board->win.Get();
  const bool mine = manager->playerTurnID == pl_ID && !(finish && finish->MyGameOver()) &&
                    !(manager->againstComputer && pl_ID != manager->playerTurnID);
  const bool can = board->canBounceDice && mine;
  // The button and its call to press it go on and off together.
  ui::Animator* attention = dice->GetNode().Get<ui::Animator>();
  if (dice->Interactable() != can) dice->SetInteractable(can);
  if (attention && attention->Enabled() != can) attention->SetEnabled(can);
}

// The choice of a pin after a roll, by a click on one of the own pins or by the computer.
void Player::buttonmov(Node* clicked) {
  Log::Info("Pin Selected and now moving!!!");
  Game* board = game.Get();
  if (!board || !manager) return;
  if (!pcTurn) {
    if (!clicked || clicked->name.size() < 2) return;
    pinColorSelected = clicked->name[0];
    pinSelected = clicked->name[1];
    pl_PinID = pinSelected - '0';
  }
  const int colour = ColourOfLetter(pinColorSelected);
  if (colour < 0 || pl_PinID < 0 || pl_PinID >= kPinsPerColour) return;
  const int colourId = colour + 1;
  // Not this colour's turn, the roll not yet decided, or its question not yet answered right.
  if (!manager->veriftour(colourId) || !board->verif || board->questionOpen) return;
  board->DisablePinHighlighter();
  const int face = board->facedice;
  const int position = board->pp[colour][pl_PinID];
  Node* pin = board->p[colour][pl_PinID].Get();
  const PinChoice choice = ChoosePin(board->pp[colour], pl_PinID, face);
  const bool computer = colour > 0;
  switch (choice) {
    case PinChoice::LeaveStart:
    case PinChoice::MoveAgain:
    case PinChoice::Move: {
      if (!pin) return;
      const int moved = board->moveplayer(position, *pin, colour);
      board->pp[colour][pl_PinID] = moved;
      PublishMove(colour, pl_PinID, moved, face, choice == PinChoice::LeaveStart,
                  choice == PinChoice::LeaveStart  ? "1"
                  : choice == PinChoice::MoveAgain ? "2"
                                                   : "3");
      // What the pin takes where it lands is decided now and sent before the turn is handed on, so that
      // every device has the captured pin home before the next turn begins: the next player's hand-over,
      // or the master's for a player who has left, then carries it at its start.
      if (Kill* captures = board->kill.Get()) {
        Log::Info("-------------- Calling VerifyKill --------------");
        captures->VerifyKill(*pin, colour, pl_PinID);
      }
      if (choice == PinChoice::Move) {
        lastOutcome = Outcome::Moved;
        Log::Info("Calling TurnOverWait() From Player -> btnMov() -> {}", colour * 4 + 2);
        StartRoutine(TurnOverWait());
        manager->SendMessageToAllClientToUpdateTurn();
      } else {
        lastOutcome = Outcome::MovedAgain;
      }
      break;
    }
    case PinChoice::Pass:
      lastOutcome = Outcome::Passed;
      Log::Info("Calling TurnOverWait() From Player -> btnMov() -> {}", colour * 4 + 1);
      StartRoutine(TurnOverWait());
      manager->SendMessageToAllClientToUpdateTurn();
      break;
    case PinChoice::Refuse:
      lastOutcome = Outcome::Refused;
      break;
  }
  if (computer) {
    condition1 = lastOutcome == Outcome::MovedAgain;
    condition2 = lastOutcome == Outcome::Refused;
  }
}

void Player::PublishMove(int colour, int pin, int position, int face, bool leftStart, const char* caseNumber) {
  Log::Info("New Face : {}", face);
  PlayerMove move;
  move.playerID = colour + 1;
  move.playerPinColor = std::string(1, ColourLetter(colour));
  move.pinID = pin;
  move.startMoveIndex = position;
  move.endMoveIndex = leftStart ? position : position + face;
  Log::Info("****************** {}-{} Sending other Clients to move this Pin in their View ******************",
            colour + 1, caseNumber);
  Log::Info("Starting Index : {}\tFace ID : {}\t Ending Index : {}", move.startMoveIndex, face, move.endMoveIndex);
  MessageBus::Publish(RXMsg::Create<MSG_ID::CC_SEND_MESSAGE_TO_MOVE_PIN_ONOTHERS_DEVICES>(this, move));
}

void Player::SkipTurn() {
  Log::Info("Calling TurnOverWait() From Player -> SkipTurn()");
  StartRoutine(TurnOverWait());
  if (manager) manager->SendMessageToAllClientToUpdateTurn();
}

void Player::UpdateTheNextTurn() {
  if (manager) manager->SendMessageToAllClientToUpdateTurn();
}

void Player::TurnTimeOver() {
  StartRoutine(TurnOverWait());
  if (manager) manager->SendMessageToAllClientToUpdateTurn();
}

Routine Player::TurnOverWait() { co_await Seconds{kTurnOverSeconds}; }

// Another device has handed the turn on: its colour's positions replace ours, and the turn moves here too.
// A record that is not one, or names no colour, or holds a position off the path, is dropped.
void Player::UpdatePlayerPins(const std::any& _recvdLastPlayerPins) {
  const auto* pins = std::any_cast<PayloadOf<MSG_ID::CC_RECEIVE_UPDATE_TURN_WAIT>>(&_recvdLastPlayerPins);
  Game* board = game.Get();
  if (!pins || !board || !manager) return;
  Log::Info("Updating Player Pins Data : {}", pins->playerID);
  const int colour = ColourOfPlayer(pins->playerID);
  bool valid = colour >= 0 && pins->pinsID.size() == kPinsPerColour;
  for (int position : pins->pinsID) valid = valid && IsPosition(position);
  if (!valid) {
    Log::Error("Invalid Last Player Pin Index!!!");
    return;
  }
  if (pins->playerID != manager->playerTurnID) {
    Log::Warning("a hand-over from player {} during player {}'s turn: dropped", pins->playerID, manager->playerTurnID);
    return;
  }
  // A pin that this device saw elsewhere is put right at once; the others may still be walking there.
  for (int pin = 0; pin < kPinsPerColour; ++pin) {
    if (board->pp[colour][pin] == pins->pinsID[pin]) continue;
    board->pp[colour][pin] = pins->pinsID[pin];
    if (Node* node = board->p[colour][pin].Get()) board->PlacePin(*node, colour, pin, pins->pinsID[pin]);
  }
  StartRoutine(TurnOverWait());
  manager->AdvanceTurn();
}

void Player::RecheckForFirstTurnStatus() {
  Game* board = game.Get();
  const int colour = ColourOfPlayer(manager ? manager->playerTurnID : pl_ID);
  if (board && colour >= 0 && board->pp[colour][0] == kStart) board->firstTurnTime[colour] = true;
}

}  // namespace flickwell::legacy
