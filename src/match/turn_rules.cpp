#include "match/turn_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace flickwell::match {

int NextTurnId(int currentTurnId) { return currentTurnId == 1 ? 2 : 1; }

bool TurnGate::MayAsk(int ownPlayerId, int currentTurnId) {
  if (asked || ChangePending() || (currentTurnId != 0 && currentTurnId != ownPlayerId)) return false;
  asked = true;
  return true;
}

int TurnGate::Accept(int requesterId, int currentTurnId) {
  if (currentTurnId != 0 && requesterId != 0 && requesterId != currentTurnId) return -1;
  return accepted++;
}

void TurnGate::TurnBegan() {
  asked = false;
  ++begun;
}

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
  aim.impulse = Normalized(aim.dir) * (aim.power * static_cast<float>(kShotForce)) * aim.power;
  return aim;
}

std::string PercentText(float percent) {
  char text[24];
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
  return std::abs(left - x) < std::abs(right - x) ? left : right;
}

}  // namespace flickwell::match
