/*
 * Counts a turn down frame by frame and drains the ring of the player whose turn it is. A start
 * goes through a stop, which hides the previous ring. Expiry stops the countdown before anyone is
 * told of it.
 */
#include "match/player_turn_timer.h"

#include "match/game_manager.h"
#include "match/match_partners.h"
#include "match/turn_manager.h"

namespace flickwell::match {

namespace {
constexpr float kAfterExpiry = 30;  // seconds left shown once a countdown has run out
}

void PlayerTurnTimer::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
}

// Turn id 1 gives entry 0 and id 2 entry 1; another id or a short list gives null.
ui::Image* PlayerTurnTimer::ImageOf(int turnId) const {
  const int index = turnId == 2 ? 1 : turnId == 1 ? 0 : -1;
  return index >= 0 && index < static_cast<int>(playerTimerImgList.size()) ? playerTimerImgList[index].Get() : nullptr;
}

void PlayerTurnTimer::StopTurnTimer() {
  running = false;
  for (auto& image : playerTimerImgList) {
    if (!image) continue;
    image->GetNode().Hide();
    image->fillAmount = 1;
  }
}

void PlayerTurnTimer::StartPlayerTurnTimer() {
  StopTurnTimer();
  if (ui::Image* image = ImageOf(TurnManager::CurrentTurnID())) {
    image->fillAmount = 1;
    image->GetNode().Show();
  }
  elapsed = 0;
  running = true;
}

void PlayerTurnTimer::Frame() {
  if (!running) return;
  // The time left is read as the last frame left it, so the expiry comes one frame after zero.
  if (remainingTime <= 0) {
    StopTurnTimer();
    // Must be above zero: a start resets elapsed but not this, and the next countdown's first
    // frame tests the old value before computing a new one.
    remainingTime = kAfterExpiry;
    Expire();
    return;
  }
  elapsed += GetDevice().DeltaTime();
  remainingTime = static_cast<float>(_countdownTime) - elapsed;
  if (ui::Image* image = ImageOf(TurnManager::CurrentTurnID()))
    image->fillAmount = _countdownTime > 0 ? std::max(0.f, remainingTime / static_cast<float>(_countdownTime)) : 0;
}

void PlayerTurnTimer::Expire() {
  onRunOut.Raise();
  if (TurnManager::CurrentTurnID() != MatchPartners::Current().PlayerID()) return;
  if (GameManager* game = GameManager::Get()) game->TimerOver();
}

}  // namespace flickwell::match
