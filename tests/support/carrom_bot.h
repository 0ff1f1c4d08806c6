#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "platform/input.h"
#include "support/quiz_reader.h"
#include "support/simulated_devices.h"

namespace flickwell::support {

// How a bot plays: the shares of its questions and turns that go each way, and how steady its aim is.
struct BotStyle {
  double wrongAnswers = 0.2;      // taps an answer it knows to be wrong
  double missedQuestions = 0.05;  // lets the question's countdown run out
  double idleTurns = 0.03;        // lets the turn's clock run out without shooting
  double lastMoment = 0.08;       // shoots with the turn's clock all but out
  double fouls = 0.05;            // sends the striker into a pocket
  double aimNoiseDegrees = 1.5;
  double thinkSeconds = 0.6;  // before it answers or shoots, at the least
  // How long it reads the rules that the match opens with before it taps "Got it!"; 0: it taps at once.
  double readsRulesSeconds = 0;
  bool opensChatAtStart = false;  // opens the room chat once the rules are closed, and leaves it open
};

// A player at the match of one of the simulated devices, acting through the real screens: it answers the
// quiz, moves the placement slider, and drags the striker back and lets go, all by pointer events that the
// interface hit-tests. It reads the screen's state (what the quiz shows, where the discs lie) the way a
// player's eyes would. The lobby before the match is in support/lobby_steps.
class CarromBot {
 public:
  struct Tally : AnswerTally {
    int missed = 0;
    int shots = 0;
    int fouls = 0;
    int lastMomentShots = 0;
    int idleTurns = 0;
  };

  CarromBot(SimulatedDevices& devices, int player, std::uint64_t seed, BotStyle style = {});

  // One frame's worth of play: looks at its screen and does the next thing, if any.
  void Act();
  bool SeesEndPanel();
  const Tally& Counts() const { return tally; }
  int Player() const { return player; }
  // In the middle of a gesture, or not yet at play: the rules that open the match are still to be closed.
  bool Busy() const { return Pending() || !rulesClosed; }

 private:
  enum class Plan { None, Slide, Aim };

  // One pointer event of a gesture; the next goes in the same frame when `sameFrameAsNext`.
  struct Step {
    InputEvent event;
    bool sameFrameAsNext = false;
  };
  void Push(InputEvent::Kind kind, Vec2 at);
  void Tap(Vec2 at);
  void QueueDrag(Vec2 from, Vec2 to, int steps);
  bool Pending() const { return !gesture.empty(); }
  void Play(double seconds);
  bool Chance(double share);
  double Uniform(double low, double high);

  void LookAtQuestion();
  void LookAtTurn();
  bool PlanShot();
  // A finger at that point of the screen reaches `node` (or what lies inside it), with nothing over it.
  bool Reaches(Vec2 at, const Node& node);

  SimulatedDevices& devices;
  int player;
  std::mt19937_64 random;
  BotStyle style;
  Tally tally;
  std::deque<Step> gesture;

  // The question on the screen.
  bool questionOpen = false;
  std::u16string questionRight, questionWrong;  // the answers of the question seen last
  int questionID = 0;                           // and its id
  bool questionDecided = false;
  bool answersRight = false;
  bool letItRunOut = false;
  bool runningOut = false;  // this question was left to run out, and is still open
  bool timeUpSeen = false;  // and its time-up verdict has been seen
  double questionSeenAt = 0;
  std::u16string chosenAnswer;
  // The turn.
  int turnSerial = -1;
  bool turnDecided = false;
  bool idleThisTurn = false;
  bool waitForLastMoment = false;
  bool slideFirst = false;
  bool foulThisShot = false;
  double turnReadyAt = -1;
  bool rulesClosed = false;
  double rulesSeenAt = -1;
  bool chatOpened = false;
};

}  // namespace flickwell::support
