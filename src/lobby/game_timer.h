#pragma once

#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::lobby {

// The waiting room's countdown: the seconds the host is asked to wait for players.
class GameTimer : public Component {
 public:
  using TimerFinish = Event<>;

  Ref<ui::Label> timerText;  // may be none
  int _countdownTime = 0;    // seconds of a countdown that the component's own start begins
  bool startTimerAtBeginning = false;
  float remaingTime = 1;  // seconds left of the running countdown; 1 when idle

  static inline LiveInstance<GameTimer> Instance;
  // Raised once when a countdown reaches zero.
  static inline const TimerFinish timerFinished;

  // Starting one does not stop one that runs: both count, and the first to reach zero ends both.
  void StartTimer(int seconds);
  void StopTimer() { StopAllRoutines(); }
  // Ends every countdown without a raise and goes idle, as when the room it counted for is left.
  void EndCountdown();

 protected:
  void Wake() override;
  void Begin() override;

 private:
  Routine CountDown(int seconds);
};

}  // namespace flickwell::lobby
