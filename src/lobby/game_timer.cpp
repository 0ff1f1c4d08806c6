/*
 * Counts down in a routine that takes the frame times off its seconds, writes what is left to the
 * shared remaingTime and raises the finish event when that runs out.
 */
#include "lobby/game_timer.h"

#include <cmath>

namespace flickwell::lobby {

void GameTimer::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
}

void GameTimer::Begin() {
  if (startTimerAtBeginning) StartTimer(_countdownTime);
}

void GameTimer::EndCountdown() {
  StopAllRoutines();
  remaingTime = 1;
}

void GameTimer::StartTimer(int seconds) { StartRoutine(CountDown(seconds)); }

Routine GameTimer::CountDown(int seconds) {
  double elapsed = 0;
  while (true) {
    if (remaingTime <= 0) {
      StopAllRoutines();
      // Idle again before the raise, so that a listener may start a new countdown at once; with
      // zero still standing it would end immediately.
      remaingTime = 1;
      if (timerFinished.SubscriberCount() > 0) timerFinished.Raise();
      co_return;
    }
    elapsed += GetDevice().DeltaTime();
    remaingTime = static_cast<float>(seconds - elapsed);
    // Cut towards zero: 29.98 s left shows as 29.
    if (timerText) timerText->SetText(ToText(static_cast<int>(std::trunc(remaingTime))));
    co_await NextFrame{};
  }
}

}  // namespace flickwell::lobby
