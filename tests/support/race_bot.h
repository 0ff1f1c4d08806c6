#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "support/quiz_reader.h"
#include "support/simulated_devices.h"

namespace flickwell::support {

// How a racer plays.
struct RacerStyle {
  double wrongAnswers = 0.2;  // taps an answer it knows to be wrong
  double idleTurns = 0.03;    // lets the turn's clock run out
  double thinkSeconds = 0.4;  // before it rolls, answers or picks a pin, at the least
};

// A player at the race board of a simulated device, acting through the real screens: it taps the roll
// button, the answer it chooses and one of its own pins, all by taps that the interface hit-tests.
class RaceBot {
 public:
  struct Tally : AnswerTally {
    int rolls = 0;
    int moves = 0;
    int idleTurns = 0;
    int turns = 0;  // turn changes seen, a run-out's too
  };

  RaceBot(SimulatedDevices& devices, int player, std::uint64_t seed, RacerStyle style = {});

  void Act();
  bool SeesBoard();
  bool SeesEndPanel();
  const Tally& Counts() const { return tally; }
  // What it had answered when its device's game ended, which the game's score is made of; and the same with
  // a question that ran out by the look that saw the game over, which may have come first on the device.
  const Tally& CountsAtGameEnd() const { return gameOver ? atGameEnd : tally; }
  const Tally& CountsJustAfterGameEnd() const { return gameOver ? atGameEndOrJustAfter : tally; }
  // Not yet at play: the rules that open the race are still to be closed.
  bool Busy() const { return !rulesClosed; }

 private:
  bool Chance(double share);
  bool TapNode(Node& node);
  void LookAtQuestion();
  void LookAtBoard();

  SimulatedDevices& devices;
  int player;
  std::mt19937_64 random;
  RacerStyle style;
  Tally tally;
  bool rulesClosed = false;
  bool questionOpen = false;
  std::u16string questionRight, questionWrong;  // the answers of the question seen last
  int questionID = 0;                           // and its id
  bool questionAnswered = false;
  double seenAt = -1;
  int turnSeen = -1;
  bool idleThisTurn = false;
  bool gameOver = false;
  Tally atGameEnd, atGameEndOrJustAfter;
  bool justEnded = false;  // in the look that first saw the game over
};

}  // namespace flickwell::support
