#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/carrom_bot.h"
#include "support/room_table.h"

namespace flickwell::support {

// A carrom room of the table, each device with a bot at it. After every shot, once the discs have
// stopped, it checks that every device agrees on the turn and on every disc; all along, that no colour
// has more than five men and the board no second queen, that a right answer keeps the turn until a
// shot, and that a shot comes only after a right answer or a turn kept. At the end the server's one report
// must carry the figures that the bots answered.
class CarromTable : public RoomTable {
 public:
  explicit CarromTable(TableSetup setup);

  CarromBot& Bot(int player) { return *bots[player]; }

 private:
  struct DiscSeen {
    int viewId;
    std::string tag;
    Vec2 position;
  };
  void NewBots(std::uint64_t salt) override;
  void Act(int player) override { bots[player]->Act(); }
  bool InGame(int player) override;
  bool OwnGameOver(int player) override;
  bool SeesEndPanel(int player) override { return bots[player]->SeesEndPanel(); }
  Node* PlayAgainButton(int player) override;
  Node* ConnectionLostButton(int player) override;
  void CheckRules() override;
  long long Progress() override;
  AnswerTally AnswersOf(int player) override;
  void Ended() override;
  void ResetRules() override;
  std::string StallState() override;
  bool BotBusy(int player) override { return bots[player]->Busy(); }
  bool Engaged(int player) override;
  bool LeaverSendsRecord() const override { return true; }

  void CheckBoardRules();
  void CheckAgreement();
  void CheckRightAnswersKeepTheTurn();
  void CheckOnlyTheShooterAims();
  void CheckOneShotAtATime();
  std::vector<DiscSeen> DiscsOn(int player);

  std::vector<std::unique_ptr<CarromBot>> bots;
  double disagreeingSince = -1;
  std::string lastDisagreement;
  std::vector<int> lastTurn;
  std::vector<double> tooManySince;  // per player: since when it has seen too many men, or -1
  // Per player: its right answers so far, when the last one came while it shot (-1: none pending), and
  // its shots by then.
  std::vector<int> rightSeen, shotsAtRight;
  std::vector<double> rightAt;
  std::vector<double> aimingOutOfTurnSince;  // per player: when its turn last changed, or -1
  std::vector<int> aimingTurn;
  // Per player: the shots its device has sent off, whoever's finger made them, and whether one is in flight.
  std::vector<int> shotsSent;
  std::vector<bool> inFlight;
  void CountShots();
  // The log read so far for the shots, and per device the shots sent off since its last judgement and
  // whether it may shoot now.
  size_t shotLinesRead = 0;
  std::map<std::string, int> unjudgedShots;
  std::map<std::string, bool> mayShoot;
};

}  // namespace flickwell::support
