#include "support/race_bot.h"

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/race_rules.h"
#include "legacy/win.h"
#include "platform/ui/controls.h"
#include "support/quiz_reader.h"

namespace flickwell::support {

namespace {
legacy::Game* Board() { return legacy::Game::instance.Get(); }
}  // namespace

RaceBot::RaceBot(SimulatedDevices& devices, int player, std::uint64_t seed, RacerStyle style)
    : devices(devices), player(player), random(seed), style(style) {}

bool RaceBot::Chance(double share) {
  const double unit = static_cast<double>(random() >> 11) * (1.0 / 9007199254740992.0);
  return unit < share;
}

bool RaceBot::TapNode(Node& node) { return devices.Tap(player, node); }

bool RaceBot::SeesBoard() {
  return devices.On(player, [] {
    legacy::Game* board = Board();
    return board && board->GetNode().ActiveInHierarchy();
  });
}

// A question still open over the end panel (the game ended as it was asked) is answered first.
bool RaceBot::SeesEndPanel() {
  const bool panel = devices.On(player, [] {
    legacy::Game* board = Board();
    return board && board->endSessionUIObj && board->endSessionUIObj->ActiveInHierarchy();
  });
  return panel && !ReadQuestion(devices, player).open;
}

void RaceBot::Act() {
  if (!SeesBoard()) return;
  if (!gameOver && devices.On(player, [] {
        legacy::Game* board = Board();
        return board && board->win && board->win->MyGameOver();
      })) {
    gameOver = true;
    atGameEnd = tally;
    atGameEndOrJustAfter = tally;
    justEnded = true;
  }
  // The rules come up first, and whoever opens them again later closes them to play on.
  Node* close = devices.On(player, [] {
    legacy::Game* board = Board();
    Node* rules = board ? board->rulesTutorialHolder.Get() : nullptr;
    return rules && rules->ActiveInHierarchy() ? rules->FindChild("Holder/Card/gotItTxt") : nullptr;
  });
  // A question stands over the rules: it is answered first, as its countdown runs.
  const bool asked = ReadQuestion(devices, player).open;
  if (!rulesClosed && !close && !asked) return;
  if (close && !asked) {
    if (TapNode(*close)) rulesClosed = true;
    return;
  }
  LookAtQuestion();
  justEnded = false;
  if (!questionOpen) LookAtBoard();
}

void RaceBot::LookAtQuestion() {
  const double now = devices.Server().Now();
  const QuestionSeen seen = ReadQuestion(devices, player);
  // A question that closed unanswered ran out, which counts as asked and answered wrong.
  auto ranOut = [&] {
    if (!questionOpen || questionAnswered) return;
    tally.Count(questionID, false);
    // Its time ran out by the look that saw the game over: before the end or after it, the bot can't tell.
    if (justEnded) atGameEndOrJustAfter.Count(questionID, false);
  };
  if (!seen.open || !seen.hasQuestion) {
    ranOut();
    questionOpen = false;
    return;
  }
  // A question that follows another while the bot looked away (its explorer's long gesture) is new too.
  const bool another = seen.hasQuestion && (seen.right != questionRight || seen.wrong != questionWrong);
  if (another) ranOut();
  if (seen.hasQuestion) questionRight = seen.right, questionWrong = seen.wrong, questionID = seen.questionID;
  if (!questionOpen || another) {
    questionOpen = true;
    questionAnswered = false;
    seenAt = now;
  }
  if (questionAnswered || now - seenAt < style.thinkSeconds) return;
  const bool right = seen.wrong.empty() || !Chance(style.wrongAnswers);
  const std::u16string chosen = right ? seen.right : seen.wrong;
  Node* button = AnswerButton(devices, player, chosen);
  if (!button) return;
  // An answer counts once the quiz has taken it, as the mark on its row shows; a question that took none
  // ran out.
  if (!PressAnswer(devices, player, *button)) return;
  questionAnswered = true;
  tally.Count(questionID, right);
}

// Its turn: it rolls, and once the pins may be chosen it taps one that can go, the one furthest on.
void RaceBot::LookAtBoard() {
  const double now = devices.Server().Now();
  struct Look {
    bool mine = false;
    bool canRoll = false;
    bool canChoose = false;
    int turn = 0;
    Node* rollButton = nullptr;
    Node* pin = nullptr;
  } look = devices.On(player, [] {
    Look seen;
    legacy::Game* board = Board();
    legacy::Manager* turns = board ? board->manager.Get() : nullptr;
    legacy::Player* me = turns ? turns->player.Get() : nullptr;
    legacy::Win* finish = board ? board->win.Get() : nullptr;
    if (!board || !turns || !me || (finish && finish->MyGameOver())) return seen;
    seen.turn = turns->playerTurnID;
    seen.mine = turns->playerTurnID == me->pl_ID;
    auto* roll = me->buttonBounceDice.Get();
    seen.canRoll = seen.mine && roll && roll->Interactable();
    seen.rollButton = roll ? &roll->GetNode() : nullptr;
    const int colour = legacy::ColourOfPlayer(me->pl_ID);
    seen.canChoose = seen.mine && board->verif && !board->questionOpen && colour >= 0;
    if (!seen.canChoose) return seen;
    int best = -1;
    for (int pin = 0; pin < legacy::kPinsPerColour; ++pin) {
      if (!legacy::MoveTarget(board->pp[colour][pin], board->facedice)) continue;
      if (best < 0 || board->pp[colour][pin] > board->pp[colour][best]) best = pin;
    }
    if (best >= 0) seen.pin = board->p[colour][best].Get();
    return seen;
  });
  if (look.turn != turnSeen) {
    turnSeen = look.turn;
    tally.turns += 1;
    seenAt = now;
    idleThisTurn = look.mine && Chance(style.idleTurns);
    if (idleThisTurn) tally.idleTurns += 1;
  }
  if (!look.mine || idleThisTurn || now - seenAt < style.thinkSeconds) return;
  if (look.canRoll && look.rollButton) {
    if (TapNode(*look.rollButton)) {
      tally.rolls += 1;
      seenAt = now;
    }
    return;
  }
  if (look.canChoose && look.pin && TapNode(*look.pin)) {
    tally.moves += 1;
    seenAt = now;
  }
}

}  // namespace flickwell::support
