#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/geometry.h"

// The turn cycle and the shot as numbers: whose turn comes next, the phases of a turn and what moves
// it on, the advert cadence, and the aim of a drag.
namespace flickwell::match {

// 0 (before the first turn) and 2 give 1; 1 gives 2.
int NextTurnId(int currentTurnId);

// Where this device's copy of the turn stands. Every device runs the same cycle: a turn change asked
// for and heard, then the shooter's fresh turn (a question, answered right, before the shot) or
// another device's turn to watch. A turn ends once: its shooter's first request for the change counts,
// and every later one (the clock and the judgement both asking, a request that comes late) is dropped
// until the next turn has begun. Every change that the room announces happens (`TurnChanges`).
enum class TurnPhase {
  BeforeFirstTurn,    // no turn has begun yet (turn id 0)
  AskedForFirstTurn,  // this device, the master, has asked for the first turn
  Watching,           // another device shoots
  Question,           // own fresh turn: its question is still to be asked
  Answering,          // the question is on the screen; no shot until it is answered right
  Aiming,             // the shooter may place and shoot
  Rolling,            // a shot is on its way or being judged
  RollingPastTime,    // the same, and the clock ran out meanwhile: it ends the turn unless the shot keeps it
  TimeRanOut,         // the shot has stopped, the clock had run out, and the judgement is under way
  HandingOver,        // this device has asked for the turn change
  Changing,           // a turn change is under way: the wait before the turn id flips, or another change heard
};

enum class TurnEvent {
  ChangeAsked,     // this device asks every device for the turn change
  ChangeAccepted,  // a request for the change reached this device
  OwnTurnBegan,    // the turn id has flipped to this device's player
  OtherTurnBegan,  // the turn id has flipped to another player
  QuestionOpened,  // the quiz put the turn's question on the screen
  NoQuestion,      // the quiz had no question to ask: the turn goes on with its clock
  RightAnswer,     // the question was answered right
  Shot,            // the striker was shot
  ClockRanOut,     // the turn's clock ran out while a shot was on its way
  ShotStopped,     // every disc has stopped after the shot
  TurnKept,        // the judged shot keeps the turn: shoot again, with no question
};

// The turn changes that the room has announced, in line: every one happens, in the order it came. A
// device that hears two at once (a page back from the background, a link that stalled) flips twice,
// the second after the first, and the turn between them is over before it starts.
class TurnChanges {
 public:
  // A change heard: its place in line, from 0.
  int Heard() { return heard++; }
  // Whether the change in this place is next: every change before it has happened.
  bool Due(int place) const { return place == made; }
  void Made() { ++made; }
  // A change has been heard that has not happened yet.
  bool Pending() const { return heard > made; }

 private:
  int heard = 0, made = 0;
};

// The phase that `event` leads to, or nothing when the event does not count in `phase` (and the phase
// stays). Who may ask is by phase: the shooter during its turn, and anyone before the first turn.
std::optional<TurnPhase> NextPhase(TurnPhase phase, TurnEvent event);

// The read-outs of a phase.
// The device shoots this turn, from its start to the request for its end.
bool IsOwnTurn(TurnPhase phase);
// The device shoots this turn and its end has not been asked for, nor is a change on its way.
bool TurnGoesOn(TurnPhase phase);
bool ShotOnItsWay(TurnPhase phase);
// The first turn change is still to come.
bool BeforeTheFirstTurn(TurnPhase phase);
const char* PhaseName(TurnPhase phase);

// Counts the hand-overs of own turns: true when the advert is due, which starts the count again.
bool CountHandOverForAdvert(int& turnCounterForAds, int showAdAtTurn);

// A drag back from the striker: from the press point to where the pointer is now.
struct Aim {
  Vec2 dir;       // from the pointer towards the press point: where the shot goes
  float power;    // the drag length, capped
  float percent;  // the drag as a share of the cap, uncapped
  Vec2 impulse;   // what the shot gives the striker
};
inline constexpr float kMaxPower = 2.5f;  // units of drag
inline constexpr int kShotForce = 7;      // impulse per unit of power, per unit of power
Aim AimOf(Vec2 pressPoint, Vec2 pointerPoint);

// "00 %": the value rounded, at least two digits.
std::string PercentText(float percent);

// Where the striker goes when it was put down on a piece: the nearer free spot on its base line to
// the left or right (a tie goes right), stepping 0.1 units; a side with no free spot counts as x 0.
// `leftEnd` is the line's left end (negative); the line runs to -leftEnd.
float FreeSpotX(float x, float leftEnd, const std::function<bool(float x)>& isFree);

}  // namespace flickwell::match
