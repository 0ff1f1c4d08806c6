#include "support/carrom_table.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "match/client_manager.h"
#include "match/disc_sync.h"
#include "match/game_manager.h"
#include "match/match_partners.h"
#include "match/shot_rules.h"
#include "match/striker.h"
#include "match/turn_manager.h"
#include "platform/body.h"
#include "platform/net_view.h"

namespace flickwell::support {

namespace {
constexpr float kSamePlace = 1e-4f;       // units
constexpr double kTurnClockSeconds = 30;  // a turn's clock, which a right answer starts again
constexpr int kMenPerColour = 5;
constexpr double kOneTripLate = 1;      // seconds: longer than any link's delay, there and back
constexpr float kPocketCorner = 5.58f;  // units from the centre, on both axes
constexpr float kPocketReach = 0.6f;    // a little past where a pocket catches a disc
}  // namespace

CarromTable::CarromTable(TableSetup setupIn) : RoomTable(std::move(setupIn), "Table", nullptr) {
  NewBots(0);
  ResetRules();
}

void CarromTable::NewBots(std::uint64_t salt) {
  bots.clear();
  for (int player = 0; player < setup.players; ++player)
    bots.push_back(std::make_unique<CarromBot>(
        *devices, player, setup.seed * 7919 + static_cast<std::uint64_t>(player) + salt, setup.carromBot));
}

void CarromTable::ResetRules() {
  const auto players = static_cast<size_t>(setup.players);
  disagreeingSince = -1;
  lastDisagreement.clear();
  lastTurn.assign(players, 0);
  rightSeen.assign(players, 0);
  shotsAtRight.assign(players, 0);
  rightAt.assign(players, -1);
  tooManySince.assign(players, -1);
  aimingOutOfTurnSince.assign(players, -1);
  aimingTurn.assign(players, 0);
  shotsSent.assign(players, 0);
  inFlight.assign(players, false);
  shotLinesRead = devices->Lines().size();
  unjudgedShots.clear();
  mayShoot.clear();
}

// A shot is in flight from its release until it has been judged, longer than the checks' interval.
void CarromTable::CountShots() {
  for (int player = 0; player < setup.players; ++player) {
    if (OutOfTheRoom(player)) continue;
    const bool flying = devices->On(player, [] {
      match::GameManager* game = match::GameManager::Get();
      return game && game->ShotInFlight();
    });
    const auto p = static_cast<size_t>(player);
    if (flying && !inFlight[p]) shotsSent[p] += 1;
    inFlight[p] = flying;
  }
}

bool CarromTable::Engaged(int player) {
  if (ReadQuestion(*devices, player).open) return true;
  return devices->On(player, [] {
    match::GameManager* game = match::GameManager::Get();
    match::Striker* striker = match::Striker::Instance.Get();
    if (!game) return false;
    if (game->isMyGameOver || game->endGameSession) return true;
    return striker && game->IsShooter() && game->ShotAllowed() && striker->canDrag;
  });
}

bool CarromTable::InGame(int player) {
  return devices->On(player, [] { return match::GameManager::Get() != nullptr; });
}

bool CarromTable::OwnGameOver(int player) {
  return devices->On(player, [] {
    match::GameManager* game = match::GameManager::Get();
    return game && game->isMyGameOver;
  });
}

Node* CarromTable::PlayAgainButton(int player) {
  Node* canvas = devices->Find(player, "MatchCanvas");
  return canvas ? canvas->FindChild("Column/GameOverPanel/Holder/Card/playAgainTxt") : nullptr;
}

Node* CarromTable::ConnectionLostButton(int player) {
  Node* canvas = devices->Find(player, "MatchCanvas");
  return canvas ? canvas->FindChild("Column/ConnectionLostPanel/Holder/Card/okTxt") : nullptr;
}

void CarromTable::CheckRules() {
  CountShots();
  CheckBoardRules();
  CheckRightAnswersKeepTheTurn();
  CheckOnlyTheShooterAims();
  CheckOneShotAtATime();
  CheckAgreement();
}

// A shot is one shot: a device sends the striker off once, and not again before that shot has been judged
// or the turn has moved on. And it sends it off only after a right answer on the turn, or after a shot
// that kept the turn: a new turn, a wrong answer and every shot take the right to shoot away.
void CarromTable::CheckOneShotAtATime() {
  const auto& lines = devices->Lines();
  for (; shotLinesRead < lines.size(); ++shotLinesRead) {
    const LogLine& line = lines[shotLinesRead];
    const std::string& message = line.message;
    if (message.rfind("turn ", 0) == 0) {
      unjudgedShots[line.channel] = 0;
      mayShoot[line.channel] = false;
    } else if (message.rfind("shot judged with ", 0) == 0) {
      unjudgedShots[line.channel] = 0;
    } else if (message == "Sending Correct Answer Message" || message == "the shot's verdict: the turn is kept") {
      mayShoot[line.channel] = true;
    } else if (message == "Sending Wrong Answer Message") {
      mayShoot[line.channel] = false;
    } else if (message.rfind("the striker is shot from ", 0) == 0) {
      if (!mayShoot[line.channel])
        Breach(line.channel + " sent the striker off with no right answer on its turn and no turn kept");
      mayShoot[line.channel] = false;
      if (++unjudgedShots[line.channel] == 2)
        Breach(line.channel + " sent the striker off a second time before its shot was judged");
    }
  }
}

// Only the shooter's device lets a finger aim the striker or sends it off. A device that has just handed
// the turn on may still finish what it was doing for a moment.
void CarromTable::CheckOnlyTheShooterAims() {
  const double now = devices->Server().Now();
  for (int player = 0; player < setup.players; ++player) {
    double& since = aimingOutOfTurnSince[static_cast<size_t>(player)];
    if (OutOfTheRoom(player)) {
      since = -1;
      continue;
    }
    struct Seen {
      int turn = 0;
      std::string doing;
    } seen = devices->On(player, [] {
      Seen look;
      match::GameManager* game = match::GameManager::Get();
      match::Striker* striker = match::Striker::Instance.Get();
      look.turn = match::TurnManager::CurrentTurnID();
      if (!game || !striker || look.turn == 0 || game->IsShooter()) return look;
      if (striker->isDragging) look.doing = "aims the striker";
      if (game->ShotInFlight()) look.doing = "has a shot in flight";
      return look;
    });
    // `since`: when the device's turn last changed.
    if (seen.turn != aimingTurn[static_cast<size_t>(player)] || since < 0) {
      aimingTurn[static_cast<size_t>(player)] = seen.turn;
      since = now;
    }
    const std::string& doing = seen.doing;
    if (doing.empty() || now - since < kOneTripLate) continue;
    Breach("player " + std::to_string(player + 1) + "'s device " + doing + " on another player's turn");
    since = now;
  }
}

AnswerTally CarromTable::AnswersOf(int player) { return bots[player]->Counts(); }

void CarromTable::Ended() {
  for (auto& bot : bots) outcome.shots += bot->Counts().shots;
}

std::string CarromTable::StallState() {
  return lastDisagreement.empty() ? std::string() : "; last disagreement: " + lastDisagreement;
}

long long CarromTable::Progress() {
  long long progress = outcome.turnChanges;
  for (const auto& bot : bots) progress += bot->Counts().shots + bot->Counts().asked;
  for (int player = 0; player < setup.players; ++player) {
    if (Left(player)) continue;
    progress += devices->On(player, [] {
      auto* relay = match::ClientManager::Instance.Get();
      return relay ? static_cast<long long>(relay->winPlayerFinishList.playerData.size()) : 0LL;
    });
  }
  return progress;
}

std::vector<CarromTable::DiscSeen> CarromTable::DiscsOn(int player) {
  return devices->On(player, [&] {
    std::vector<DiscSeen> discs;
    for (match::DiscSync* disc : devices->At(player).FindComponents<match::DiscSync>()) {
      Node& node = disc->GetNode();
      const auto* view = node.Get<NetworkView>();
      if (node.IsDestroying() || !view) continue;
      discs.push_back({view->viewId, node.tag, node.WorldPosition()});
    }
    std::sort(discs.begin(), discs.end(), [](const DiscSeen& a, const DiscSeen& b) { return a.viewId < b.viewId; });
    return discs;
  });
}

// A disc near a pocket's centre is on its way in and off the board: a man put back may already lie on a
// spot while the one potted is still seen sliding.
namespace {
bool InAPocket(Vec2 at) {
  return std::fabs(std::fabs(at.x) - kPocketCorner) < kPocketReach &&
         std::fabs(std::fabs(at.y) - kPocketCorner) < kPocketReach;
}
}  // namespace

// Another device sees the board one trip late: a man put back may show up there just before the one
// potted with the same shot has reached its pocket. A sixth man that stays is the breach.
void CarromTable::CheckBoardRules() {
  const double now = devices->Server().Now();
  for (int player = 0; player < setup.players; ++player) {
    double& since = tooManySince[static_cast<size_t>(player)];
    if (OutOfTheRoom(player) || !InGame(player)) continue;
    std::map<std::string, int> count;
    for (const DiscSeen& disc : DiscsOn(player))
      if (!InAPocket(disc.position)) count[disc.tag] += 1;
    const bool tooMany = count[match::kWhiteTag] > kMenPerColour || count[match::kBlackTag] > kMenPerColour ||
                         count[match::kQueenTag] > 1;
    if (!tooMany) {
      since = -1;
      continue;
    }
    if (since < 0) since = now;
    if (now - since < kOneTripLate) continue;
    since = -1;
    Breach("player " + std::to_string(player + 1) + " sees " + std::to_string(count[match::kWhiteTag]) +
           " white men, " + std::to_string(count[match::kBlackTag]) + " black and " +
           std::to_string(count[match::kQueenTag]) + " queens");
  }
}

// A quiet moment: every device is on the same turn, none is changing it, the shooter's discs have
// stopped and been judged, and every other device shows each disc at the owner's resting pose. Then
// all of them must see the same discs in the same places.
void CarromTable::CheckAgreement() {
  const double now = devices->Server().Now();
  struct Look {
    bool inMatch = false;
    int turn = 0;
    int me = 0;
    bool changing = false;
    bool busy = false;
    bool followersResting = true;
  };
  std::vector<Look> looks;
  int shooter = -1;
  for (int player = 0; player < setup.players; ++player) {
    if (OutOfTheRoom(player)) continue;
    Look look = devices->On(player, [&] {
      Look seen;
      match::GameManager* game = match::GameManager::Get();
      if (!game) return seen;
      seen.inMatch = true;
      seen.turn = match::TurnManager::CurrentTurnID();
      seen.me = match::MatchPartners::Current().PlayerID();
      seen.changing = game->Phase() == match::TurnPhase::Changing;
      seen.busy = game->ShotInFlight() || !Bodies::World(devices->At(player)).AllAtRest();
      for (match::DiscSync* disc : devices->At(player).FindComponents<match::DiscSync>()) {
        const Body* body = disc->GetNode().Get<Body>();
        if (body && body->followRemote && !disc->ShowsRestingPose()) seen.followersResting = false;
      }
      return seen;
    });
    if (!look.inMatch) return;
    if (look.turn != lastTurn[static_cast<size_t>(player)]) {
      lastTurn[static_cast<size_t>(player)] = look.turn;
      if (player == 0) outcome.turnChanges += 1;
    }
    // A page in the background shows the board as it last framed; it catches up when it comes back.
    if (devices->Frozen(player)) look.busy = true;
    if (look.turn != 0 && look.me == look.turn) shooter = player;
    looks.push_back(look);
  }
  bool quiet = shooter >= 0;
  for (const Look& look : looks)
    quiet = quiet && look.turn == looks.front().turn && !look.changing && !look.busy && look.followersResting;
  // A disagreement counts when it lasts through one quiet stretch: a pose still on its way ends one.
  if (!quiet) {
    disagreeingSince = -1;
    return;
  }

  std::string disagreement;
  const std::vector<DiscSeen> truth = DiscsOn(shooter);
  for (int player = 0; player < setup.players && disagreement.empty(); ++player) {
    if (OutOfTheRoom(player) || player == shooter) continue;
    const std::vector<DiscSeen> seen = DiscsOn(player);
    if (seen.size() != truth.size()) {
      disagreement = "player " + std::to_string(player + 1) + " sees " + std::to_string(seen.size()) +
                     " discs, the shooter " + std::to_string(truth.size());
      break;
    }
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i].viewId != truth[i].viewId || Distance(seen[i].position, truth[i].position) > kSamePlace) {
        disagreement = "player " + std::to_string(player + 1) + " has disc " + std::to_string(seen[i].viewId) +
                       " at (" + std::to_string(seen[i].position.x) + ", " + std::to_string(seen[i].position.y) +
                       "), the shooter at (" + std::to_string(truth[i].position.x) + ", " +
                       std::to_string(truth[i].position.y) + ")";
        break;
      }
  }
  if (disagreement.empty()) {
    disagreeingSince = -1;
    return;
  }
  if (disagreeingSince < 0) disagreeingSince = now;
  lastDisagreement = disagreement;
  if (now - disagreeingSince > DisagreementGrace()) {
    outcome.desyncs += 1;
    Breach("the devices disagree: " + disagreement);
    disagreeingSince = -1;
  }
}

// A right answer lets the player shoot: its turn passes only by a shot, or by the clock that starts
// again once the panel has closed.
void CarromTable::CheckRightAnswersKeepTheTurn() {
  const double now = devices->Server().Now();
  for (int player = 0; player < setup.players && player < 2; ++player) {
    if (OutOfTheRoom(player)) continue;
    const size_t p = static_cast<size_t>(player);
    const CarromBot::Tally& counts = bots[p]->Counts();
    const int turn = devices->On(player, [] { return match::TurnManager::CurrentTurnID(); });
    if (counts.right != rightSeen[p]) {
      rightSeen[p] = counts.right;
      if (turn == player + 1) rightAt[p] = now, shotsAtRight[p] = shotsSent[p];
    }
    if (rightAt[p] < 0 || turn == player + 1) continue;
    if (shotsSent[p] == shotsAtRight[p] && now - rightAt[p] < kTurnClockSeconds)
      Breach("player " + std::to_string(player + 1) + "'s turn passed " +
             std::to_string(static_cast<int>(now - rightAt[p])) + " s after a right answer, with no shot");
    rightAt[p] = -1;
  }
}

}  // namespace flickwell::support
