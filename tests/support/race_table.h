#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/race_bot.h"
#include "support/room_table.h"

namespace flickwell::support {

// A race room of the table, its devices started with the race wiring, each with a racer at it. Whenever
// the room is quiet (the same turn everywhere and no pin moving for a moment) every device still in the
// room must show every pin where the others do; at the end the server's one report must carry the
// figures that the racers answered.
class RaceTable : public RoomTable {
 public:
  explicit RaceTable(TableSetup setup);

 private:
  struct Seen {
    bool onBoard = false;
    int turn = 0;
    std::array<std::array<int, 4>, 4> positions{};
    std::array<bool, 4> present{};
  };
  void NewBots(std::uint64_t salt) override;
  void Act(int player) override { racers[player]->Act(); }
  bool InGame(int player) override { return racers[player]->SeesBoard(); }
  bool OwnGameOver(int player) override;
  bool SeesEndPanel(int player) override { return racers[player]->SeesEndPanel(); }
  Node* PlayAgainButton(int player) override;
  Node* ConnectionLostButton(int player) override;
  void CheckRules() override {
    NoteFinishers();
    CheckAgreement();
    CheckOnlyTheTurnMoves();
    CheckMovesFollowARightAnswer();
  }
  void CheckOnlyTheTurnMoves();
  void CheckMovesFollowARightAnswer();
  long long Progress() override;
  AnswerTally AnswersOf(int player) override;
  void Started() override;
  void Ended() override;
  void ResetRules() override;
  std::string StallState() override;
  bool Engaged(int player) override;
  bool BotBusy(int player) override { return racers[player]->Busy(); }
  bool LeaverSendsRecord() const override { return true; }

  void ReportSettled() override;
  bool OffersRaceAtOneDevice() const override { return true; }

  Seen Look(int player);
  void CheckAgreement();
  // The order in which the colours reached the finish, by player id, as any device first shows it.
  void NoteFinishers();
  // The finish list that the room ended with must give its places in that order: each finisher of the race
  // before anyone whose game ended otherwise (asked as the last one, or left alone).
  void CheckPlaces();

 public:
  const std::vector<int>& RaceOrder() const { return raceOrder; }
  const std::vector<int>& PlacesGiven() const { return placesGiven; }

 private:
  std::vector<int> raceOrder;
  std::vector<int> placesGiven;  // player ids by place, from the room's final finish list
  std::array<int, 4> playerOfId{-1, -1, -1, -1};

  std::vector<std::unique_ptr<RaceBot>> racers;
  double quietSince = -1;
  double disagreeingSince = -1;
  std::string lastSignature;
  std::vector<double> outOfTurnSince;  // per player, or -1
  // The log read so far for the moves, and per device whether a right answer lets it move a pin now.
  size_t moveLinesRead = 0;
  std::map<std::string, bool> mayMove;
  std::uint64_t racesBegun = 0;
};

}  // namespace flickwell::support
