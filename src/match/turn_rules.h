#pragma once

#include <functional>
#include <string>

#include "platform/geometry.h"

// The turn cycle and the shot as numbers: whose turn comes next, which requests to end a turn
// count, the advert cadence, and the aim of a drag.
namespace flickwell::match {

// 0 (before the first turn) and 2 give 1; 1 gives 2.
int NextTurnId(int currentTurnId);

// Each device's guard on the turn change. A turn ends once: the first request of its shooter counts
// and every later one (the timer and the evaluation both asking, a request that arrives late) is
// dropped until the next turn has begun. Every change that the room announces happens, in the order it
// came: a device that hears two at once (a page back from the background, a link that stalled) flips
// twice, the second after the first.
class TurnGate {
 public:
  // On the asking device: whether it may ask now. Asking once closes the gate for this turn.
  bool MayAsk(int ownPlayerId, int currentTurnId);
  // On every device: whether a request from `requesterId` starts a turn change (0: the requester is
  // not known, which the first turn change allows). A change taken gets its place in line, from 0; a
  // change refused gets -1.
  int Accept(int requesterId, int currentTurnId);
  // Whether the change in this place of the line is next: every change before it has happened.
  bool Due(int place) const { return place == begun; }
  // The next change has happened; the new turn's shooter may ask again.
  void TurnBegan();
  bool ChangePending() const { return accepted > begun; }
  // This device has asked for the change of the current turn.
  bool Asked() const { return asked; }

 private:
  bool asked = false;
  int accepted = 0, begun = 0;
};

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
