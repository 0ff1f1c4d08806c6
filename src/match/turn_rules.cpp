/*
 * Rules of the turn and the shot that keep no state of their own: the caller holds the phase and
 * the advert counter and passes them in. NextPhase decides every step of the cycle, and the small
 * predicates below it group phases for those who only need to ask. The rest turns a drag into an
 * impulse and a blocked spot into a free one.
 */
#include "match/turn_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace flickwell::match {

int NextTurnId(int currentTurnId) { return currentTurnId == 1 ? 2 : 1; }

std::optional<TurnPhase> NextPhase(TurnPhase phase, TurnEvent event) {
  using P = TurnPhase;
  using E = TurnEvent;
  switch (event) {
    case E::ChangeAsked:
      if (phase == P::BeforeFirstTurn) return P::AskedForFirstTurn;
      // HandingOver still counts as an own turn, so it is excluded by name; otherwise a second
      // request would be accepted.
      if (IsOwnTurn(phase) && phase != P::HandingOver) return P::HandingOver;
      return std::nullopt;
    case E::ChangeAccepted:  // from any phase; one heard while another is under way follows it
      return P::Changing;
    case E::OwnTurnBegan:
      if (phase == P::Changing) return P::Question;
      return std::nullopt;
    case E::OtherTurnBegan:
      if (phase == P::Changing) return P::Watching;
      return std::nullopt;
    case E::QuestionOpened:
      if (phase == P::Question) return P::Answering;
      return std::nullopt;
    case E::NoQuestion:
      if (phase == P::Question) return P::Aiming;
      return std::nullopt;
    case E::RightAnswer:
      if (phase == P::Answering) return P::Aiming;
      return std::nullopt;
    case E::Shot:
      if (phase == P::Aiming) return P::Rolling;
      return std::nullopt;
    case E::ClockRanOut:
      // A late clock does not cut the shot short: Rolling becomes RollingPastTime, then TimeRanOut
      // when the discs stop, and from there TurnKept leads back to Aiming or ChangeAsked to
      // HandingOver.
      if (phase == P::Rolling) return P::RollingPastTime;
      return std::nullopt;
    case E::ShotStopped:
      if (phase == P::Rolling) return P::Aiming;
      if (phase == P::RollingPastTime) return P::TimeRanOut;
      return std::nullopt;
    case E::TurnKept:
      if (phase == P::Aiming || phase == P::TimeRanOut) return P::Aiming;
      return std::nullopt;
  }
  return std::nullopt;
}

bool IsOwnTurn(TurnPhase phase) {
  switch (phase) {
    case TurnPhase::Question:
    case TurnPhase::Answering:
    case TurnPhase::Aiming:
    case TurnPhase::Rolling:
    case TurnPhase::RollingPastTime:
    case TurnPhase::TimeRanOut:
    case TurnPhase::HandingOver:
      return true;
    default:
      return false;
  }
}

bool TurnGoesOn(TurnPhase phase) { return IsOwnTurn(phase) && phase != TurnPhase::HandingOver; }

bool ShotOnItsWay(TurnPhase phase) { return phase == TurnPhase::Rolling || phase == TurnPhase::RollingPastTime; }

bool BeforeTheFirstTurn(TurnPhase phase) {
  return phase == TurnPhase::BeforeFirstTurn || phase == TurnPhase::AskedForFirstTurn;
}

const char* PhaseName(TurnPhase phase) {
  // Indexed by the enum's value, so the names must stay in the order of TurnPhase.
  static const char* const kNames[] = {"before the first turn",
                                       "asked for the first turn",
                                       "watching",
                                       "question",
                                       "answering",
                                       "aiming",
                                       "rolling",
                                       "rolling past its time",
                                       "time ran out",
                                       "handing over",
                                       "changing"};
  return kNames[static_cast<int>(phase)];
}

// With showAdAtTurn at 3, three calls count up to 3 and return false; the fourth returns true and
// resets the count to 0.
bool CountHandOverForAdvert(int& turnCounterForAds, int showAdAtTurn) {
  if (turnCounterForAds < showAdAtTurn) {
    ++turnCounterForAds;
    return false;
  }
  turnCounterForAds = 0;
  return true;
}

Aim AimOf(Vec2 pressPoint, Vec2 pointerPoint) {
  Aim aim;
  aim.dir = pressPoint - pointerPoint;
  const float length = aim.dir.Length();
  aim.power = std::min(length, kMaxPower);
  aim.percent = length / kMaxPower * 100;
  // Power goes in twice, so the impulse grows with its square: a drag of 3 units is capped at 2.5
  // and gives 7 x 2.5 x 2.5 = 43.75, while percent reads 120.
  aim.impulse = Normalized(aim.dir) * (aim.power * static_cast<float>(kShotForce)) * aim.power;
  return aim;
}

std::string PercentText(float percent) {
  char text[24];
  // The clamp keeps the rounded value within a long and the text within the buffer; 7.4 gives "07
  // %".
  std::snprintf(text, sizeof text, "%02ld %%", std::lround(std::clamp(percent, -1e9f, 1e9f)));
  return text;
}

float FreeSpotX(float x, float leftEnd, const std::function<bool(float x)>& isFree) {
  constexpr float kStep = 0.1f;
  // Stepping by a count, not by adding 0.1 again and again, keeps the spots where they should be.
  auto walk = [&](float direction, auto inside) {
    for (int i = 0;; ++i) {
      const float at = x + direction * kStep * static_cast<float>(i);
      if (!inside(at)) return 0.f;
      if (isFree(at)) return at;
    }
  };
  const float left = walk(-1, [&](float at) { return at >= leftEnd; });
  const float right = walk(1, [&](float at) { return at <= -leftEnd; });
  // From x 1, with free spots at 0.7 and 1.2, the right one wins, 0.2 away against 0.3.
  return std::abs(left - x) < std::abs(right - x) ? left : right;
}

}  // namespace flickwell::match
