#include "support/race_table.h"

#include <algorithm>

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/win.h"
#include "match/client_manager.h"
#include "match/finish_order.h"
#include "match/match_records.h"
#include "match/player_turn_timer.h"
#include "platform/log.h"
#include "platform/ui/controls.h"
#include "quiz/learning_records.h"
#include "quiz/quiz_loader.h"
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
  raceOrder.clear();
  placesGiven.clear();
  moveLinesRead = devices->Lines().size();
  mayMove.clear();
}

void RaceTable::NoteFinishers() {
  for (int player = 0; player < setup.players; ++player) {
    if (OutOfTheRoom(player)) continue;
    const Seen look = Look(player);
    if (!look.onBoard) continue;
    for (int colour = 0; colour < 4; ++colour) {
      if (!look.present[colour] || !legacy::HasFinished(look.positions[colour])) continue;
      const int id = colour + 1;
      if (std::find(raceOrder.begin(), raceOrder.end(), id) == raceOrder.end()) raceOrder.push_back(id);
    }
  }
}

void RaceTable::CheckPlaces() {
  match::FinishPlayerData list;
  for (int player = 0; player < setup.players && list.playerData.empty(); ++player) {
    if (Left(player) || !SeesEndPanel(player)) continue;
    list = devices->On(player, [] {
      auto* relay = match::ClientManager::Instance.Get();
      return relay ? relay->winPlayerFinishList : match::FinishPlayerData{};
    });
  }
  // Each device's own colour, for the report's rows.
  for (int player = 0; player < setup.players; ++player) {
    const int id = devices->On(player, [] {
      legacy::Game* board = legacy::Game::instance.Get();
      return board ? board->LocalPlayerId() : 0;
    });
    if (id >= 1 && id <= 4) playerOfId[id - 1] = player;
  }
  if (list.playerData.empty()) return;
  std::vector<match::PlayerPosData> byPlace = list.playerData;
  std::stable_sort(byPlace.begin(), byPlace.end(),
                   [](const auto& a, const auto& b) { return a.playerPos < b.playerPos; });
  placesGiven.clear();
  for (const auto& entry : byPlace) placesGiven.push_back(entry.playerID);
  auto raced = [&](int id) { return std::find(raceOrder.begin(), raceOrder.end(), id) != raceOrder.end(); };
  std::vector<int> expected;
  for (int id : raceOrder)
    if (std::find(placesGiven.begin(), placesGiven.end(), id) != placesGiven.end()) expected.push_back(id);
  for (int id : placesGiven)
    if (!raced(id)) expected.push_back(id);
  bool numbered = true;
  for (size_t i = 0; i < byPlace.size(); ++i) numbered = numbered && byPlace[i].playerPos == static_cast<int>(i) + 1;
  auto ids = [](const std::vector<int>& list) {
    std::string text;
    for (int id : list) text += (text.empty() ? "" : ", ") + std::to_string(id);
    return text;
  };
  // With everyone still there the race goes on until one is left: every other colour has finished.
  bool everyoneStayed = outcome.cutOff == 0;
  for (int player = 0; player < setup.players; ++player) everyoneStayed = everyoneStayed && !OutOfTheRoom(player);
  if (everyoneStayed && raceOrder.size() + 1 != placesGiven.size())
    Breach("the race ended with " + std::to_string(placesGiven.size() - raceOrder.size()) +
           " players unfinished: the colours finished as " + ids(raceOrder) + ", the list gives " + ids(placesGiven));
  if (expected == placesGiven && numbered) return;
  Breach("the places do not follow the race: the colours finished as " + ids(raceOrder) + ", the list gives " +
         ids(placesGiven));
}

// Each player's score in the report carries the factor of the place the race gave it.
void RaceTable::ReportSettled() {
  if (outcome.reports.size() != 1 || setup.faults.leaver >= 0 || Restarted() || outcome.cutOff > 0 ||
      setup.faults.cutter >= 0 || placesGiven.empty())
    return;
  quiz::GeneralStatReport report;
  if (!ReadJson(outcome.reports[0], report)) return;  // the table's own check says so
  for (size_t place = 0; place < placesGiven.size(); ++place) {
    const int id = placesGiven[place];
    const int player = id >= 1 && id <= 4 ? playerOfId[id - 1] : -1;
    if (player < 0) continue;
    const int bank = devices->On(player, [] {
      auto* loader = quiz::QuizLoader::Instance.Get();
      return loader && loader->quiz ? static_cast<int>(loader->quiz->questionList.size()) : 1;
    });
    // The score is made when the player's game ends; a question still open then is answered after it.
    auto scoreOf = [&](const AnswerTally& answered) {
      return match::ShownScore(match::QuizScore(answered.right, answered.asked, bank, static_cast<int>(place)));
    };
    const int expected = scoreOf(racers[player]->CountsAtGameEnd());
    const int orJustAfter = scoreOf(racers[player]->CountsJustAfterGameEnd());
    const std::string email = EmailOf(player);
    auto row = std::find_if(report.leaderboard.begin(), report.leaderboard.end(), [&](const quiz::UserScoreData& line) {
      return line.email && ToUtf8(*line.email) == email;
    });
    if (row == report.leaderboard.end()) continue;
    if (row->score != expected && row->score != orJustAfter)
      Breach("the report scores " + email + " " + std::to_string(row->score) + " for place " +
             std::to_string(place + 1) + "; that place gives " + std::to_string(expected));
  }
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

// A device moves one of its pins only after a right answer, once for each: a wrong answer and every move
// take the right to move away.
void RaceTable::CheckMovesFollowARightAnswer() {
  const auto& lines = devices->Lines();
  for (; moveLinesRead < lines.size(); ++moveLinesRead) {
    const LogLine& line = lines[moveLinesRead];
    if (line.message == "Sending Correct Answer Message") {
      mayMove[line.channel] = true;
    } else if (line.message == "Sending Wrong Answer Message") {
      mayMove[line.channel] = false;
    } else if (line.message.find(" Sending other Clients to move this Pin in their View ") != std::string::npos) {
      if (!mayMove[line.channel]) Breach(line.channel + " moved a pin with no right answer for it");
      mayMove[line.channel] = false;
    }
  }
}

// Each device seeds its die from the race's seed too, and from how many races the room has begun.
void RaceTable::Started() {
  // Only the race of the room: a race at one device before it moves the computer's pins with no question.
  moveLinesRead = devices->Lines().size();
  mayMove.clear();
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
  NoteFinishers();
  CheckPlaces();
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
    // A page in the background shows the board as it last framed; it catches up when it comes back, and a
    // disagreement counts only when it lasts through a quiet stretch after that, as in the match.
    if (devices->Frozen(player)) {
      quietSince = now;
      disagreeingSince = -1;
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
