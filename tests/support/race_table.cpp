#include "support/race_table.h"

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/win.h"
#include "match/player_turn_timer.h"
#include "platform/log.h"
#include "platform/ui/controls.h"
#include "quiz/quiz_mngr.h"
#include "scenes/race_scenes.h"

namespace flickwell::support {

namespace {
constexpr double kQuietSeconds = 1.5;  // the same turn and still pins everywhere
constexpr double kOutOfTurnGrace = 1;  // seconds: a turn handed on reaches the devices of the others
}  // namespace

RaceTable::RaceTable(TableSetup setupIn)
    : RoomTable(std::move(setupIn), "Race", [](Device& device) { scenes::UseRaceWiring(device); }) {
  NewBots(0);
}

void RaceTable::NewBots(std::uint64_t salt) {
  racers.clear();
  for (int player = 0; player < setup.players; ++player)
    racers.push_back(std::make_unique<RaceBot>(
        *devices, player, setup.seed * 7919 + static_cast<std::uint64_t>(player) + 1 + salt, setup.racer));
}

void RaceTable::ResetRules() {
  quietSince = -1;
  disagreeingSince = -1;
  lastSignature.clear();
  outOfTurnSince.assign(static_cast<size_t>(setup.players), -1);
}

bool RaceTable::Engaged(int player) {
  if (ReadQuestion(*devices, player).open) return true;
  return devices->On(player, [] {
    legacy::Game* board = legacy::Game::instance.Get();
    legacy::Manager* turns = board ? board->manager.Get() : nullptr;
    legacy::Player* me = turns ? turns->player.Get() : nullptr;
    if (!board || !turns || !me) return false;
    if (board->win && board->win->MyGameOver()) return true;
    if (board->endSessionUIObj && board->endSessionUIObj->ActiveInHierarchy()) return true;
    if (turns->playerTurnID != me->pl_ID) return false;
    auto* roll = me->buttonBounceDice.Get();
    return (roll && roll->Interactable()) || (board->verif && !board->questionOpen);
  });
}

// Only the device whose turn it is may roll or pick a pin; one that has just handed the turn on may still
// be finishing a move for a moment.
void RaceTable::CheckOnlyTheTurnMoves() {
  const double now = devices->Server().Now();
  outOfTurnSince.resize(static_cast<size_t>(setup.players), -1);
  for (int player = 0; player < setup.players; ++player) {
    double& since = outOfTurnSince[static_cast<size_t>(player)];
    const std::string doing = OutOfTheRoom(player) ? std::string() : devices->On(player, [] {
      legacy::Game* board = legacy::Game::instance.Get();
      legacy::Manager* turns = board ? board->manager.Get() : nullptr;
      legacy::Player* me = turns ? turns->player.Get() : nullptr;
      if (!board || !turns || !me || turns->playerTurnID == me->pl_ID || turns->playerTurnID == 0) return std::string();
      if (board->win && board->win->MyGameOver()) return std::string();
      auto* roll = me->buttonBounceDice.Get();
      if (roll && roll->Interactable() && roll->GetNode().ActiveInHierarchy()) return std::string("offers its die");
      return std::string();
    });
    if (doing.empty()) {
      since = -1;
      continue;
    }
    if (since < 0) since = now;
    if (now - since < kOutOfTurnGrace) continue;
    since = -1;
    Breach("player " + std::to_string(player + 1) + "'s device " + doing + " on another player's turn");
  }
}

// Each device seeds its die from the race's seed too, and from how many races the room has begun.
void RaceTable::Started() {
  const std::uint64_t salt = racesBegun++ * 131;
  for (int player = 0; player < setup.players; ++player)
    devices->On(player, [&] {
      if (legacy::Game* board = legacy::Game::instance.Get())
        board->random = Random(setup.seed * 104729 + static_cast<std::uint64_t>(player) + salt);
    });
}

bool RaceTable::OwnGameOver(int player) {
  return devices->On(player, [] {
    legacy::Game* board = legacy::Game::instance.Get();
    return board && board->win && board->win->MyGameOver();
  });
}

Node* RaceTable::PlayAgainButton(int player) {
  return devices->On(player, [] {
    legacy::Game* board = legacy::Game::instance.Get();
    return board ? board->gameQuitBtn.Get() : nullptr;
  });
}

Node* RaceTable::ConnectionLostButton(int player) {
  Node* board = devices->Find(player, "MyLudoCanvas");
  return board ? board->FindChild("Column/ConnectionLostPanel/Holder/Card/okTxt") : nullptr;
}

AnswerTally RaceTable::AnswersOf(int player) { return racers[player]->Counts(); }

void RaceTable::Ended() {
  for (const auto& racer : racers) {
    outcome.rolls += racer->Counts().rolls;
    outcome.moves += racer->Counts().moves;
  }
  for (const LogLine& line : devices->Lines())
    if (line.message.rfind("Sending Kill Message", 0) == 0) outcome.captures += 1;
}

std::string RaceTable::StallState() {
  std::string state;
  for (int player = 0; player < setup.players; ++player)
    state += devices->On(player, [player] {
      legacy::Game* board = legacy::Game::instance.Get();
      if (!board || !board->manager) return std::string("; no board");
      quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get();
      return "; player " + std::to_string(player + 1) + " turn " + std::to_string(board->manager->playerTurnID) +
             (board->canBounceDice ? " may roll" : "") + (board->verif ? " may choose" : "") +
             (board->questionOpen ? " answering" : "") +
             (quiz && quiz->quizCanvas && quiz->quizCanvas->ActiveInHierarchy() ? " quiz shown" : "") +
             (board->manager->player && board->manager->player->buttonBounceDice &&
                      board->manager->player->buttonBounceDice->Interactable()
                  ? " button on"
                  : "") +
             (match::PlayerTurnTimer::Instance && match::PlayerTurnTimer::Instance->IsRunning()
                  ? " clock " + std::to_string(match::PlayerTurnTimer::Instance->remainingTime)
                  : " clock stopped");
    });
  return state;
}

RaceTable::Seen RaceTable::Look(int player) {
  return devices->On(player, [] {
    Seen seen;
    legacy::Game* board = legacy::Game::instance.Get();
    if (!board || !board->GetNode().ActiveInHierarchy() || !board->manager) return seen;
    seen.onBoard = true;
    seen.turn = board->manager->playerTurnID;
    seen.present = board->Present();
    for (int colour = 0; colour < 4; ++colour)
      for (int pin = 0; pin < 4; ++pin) seen.positions[colour][pin] = board->pp[colour][pin];
    return seen;
  });
}

// A quiet moment: every device still in the race has held the same turn, with every pin where it was,
// for a while. Then they must agree on every pin of every colour on the board.
void RaceTable::CheckAgreement() {
  const double now = devices->Server().Now();
  std::vector<Seen> seen;
  std::string signature;
  for (int player = 0; player < setup.players; ++player) {
    if (OutOfTheRoom(player)) continue;
    Seen look = Look(player);
    if (!look.onBoard) return;
    // A page in the background shows the board as it last framed; it catches up when it comes back.
    if (devices->Frozen(player)) {
      quietSince = now;
      return;
    }
    signature += std::to_string(look.turn) + ":";
    for (const auto& colour : look.positions)
      for (int position : colour) signature += std::to_string(position) + ",";
    signature += "|";
    seen.push_back(look);
  }
  if (signature != lastSignature) {
    lastSignature = signature;
    quietSince = now;
    return;
  }
  if (now - quietSince < kQuietSeconds) return;
  std::string disagreement;
  for (size_t i = 1; i < seen.size() && disagreement.empty(); ++i) {
    if (seen[i].turn != seen[0].turn) disagreement = "the turn";
    for (int colour = 0; colour < 4 && disagreement.empty(); ++colour)
      for (int pin = 0; pin < 4; ++pin)
        if (seen[0].present[colour] && seen[i].positions[colour][pin] != seen[0].positions[colour][pin]) {
          disagreement = "pin " + std::to_string(pin) + " of colour " + std::to_string(colour) + ": " +
                         std::to_string(seen[0].positions[colour][pin]) + " against " +
                         std::to_string(seen[i].positions[colour][pin]);
          break;
        }
  }
  if (disagreement.empty()) {
    disagreeingSince = -1;
    return;
  }
  if (disagreeingSince < 0) disagreeingSince = now;
  if (now - disagreeingSince < DisagreementGrace()) return;
  disagreeingSince = -1;
  outcome.desyncs += 1;
  Breach("the devices disagree on " + disagreement);
}

long long RaceTable::Progress() {
  long long progress = 0;
  // A turn that runs out is play going on too: a run of idle turns is no stall.
  for (const auto& racer : racers)
    progress += racer->Counts().rolls + racer->Counts().moves + racer->Counts().asked + racer->Counts().turns;
  return progress;
}

}  // namespace flickwell::support
