#include "legacy/vspc.h"

#include <algorithm>
#include <array>

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "platform/log.h"

namespace flickwell::legacy {

namespace {
constexpr float kDecisionSeconds = 1.5f;  // the roll's decision comes 1.1 seconds after the roll
constexpr float kAgainSeconds = 1;
}  // namespace

void Vspc::Frame() {
  if (game) return;
  if (Node* canvas = GetDevice().Find("MyLudoCanvas"))
    if (Game* board = canvas->GetInChildren<Game>(true)) game = board->Self<Game>();
}

void Vspc::pc(int c) {
  Player* seat = player.Get();
  Game* board = game.Get();
  if (!seat || !board) return;
  seat->condition1 = true;
  seat->condition2 = true;
  const char letter = c >= 2 && c <= 4 ? ColourLetter(c - 1) : 0;
  if (!letter) return;
  seat->pcTurn = true;
  seat->pl_PinID = random.Range(0, kPinsPerColour);
  seat->pinColorSelected = letter;
  board->canBounceDice = true;
  board->buttondice();
  StartRoutine(wait(c));
}

// Each pin at most once, in a random order: the first that may go goes; with none, the turn passes.
Routine Vspc::wait(int m) {
  co_await Seconds{kDecisionSeconds};
  Player* seat = player.Get();
  Game* board = game.Get();
  if (!seat || !board || !board->manager || board->manager->playerTurnID != m) co_return;
  if (board->verif) {
    std::array<int, kPinsPerColour> order{0, 1, 2, 3};
    for (int i = kPinsPerColour - 1; i > 0; --i) std::swap(order[i], order[random.Range(0, i + 1)]);
    bool accepted = false;
    for (int pin : order) {
      seat->pcTurn = true;
      seat->pl_PinID = pin;
      seat->pinColorSelected = ColourLetter(m - 1);
      seat->buttonmov();
      if (seat->lastOutcome != Player::Outcome::Refused) {
        accepted = true;
        break;
      }
      Log::Info("cond1");
    }
    if (!accepted) board->manager->SendMessageToAllClientToUpdateTurn();
  }
  seat->pcTurn = false;
  if (seat->lastOutcome == Player::Outcome::MovedAgain && board->manager->playerTurnID == m) {
    Log::Info("cond2");
    StartRoutine(wait2(m));
  } else {
    Log::Info("cond3");
  }
}

Routine Vspc::wait2(int m) {
  // A six on the path earns its roll once the walk is over.
  co_await Seconds{kAgainSeconds};
  co_await Until{[this] { return !game || game->canBounceDice; }};
  pc(m);
}

}  // namespace flickwell::legacy
