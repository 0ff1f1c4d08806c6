#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/ui/graphic.h"

namespace flickwell::match {

// The countdown of a turn, run on every device and shown as a ring around the shooter's card.
// When it runs out the shooter's device ends the turn.
class PlayerTurnTimer : public Component {
 public:
  static inline LiveInstance<PlayerTurnTimer> Instance;
  // Raised on every device whose countdown runs out, before the match's own handling.
  static inline const Event<> onRunOut;

  float remainingTime = 1;                         // seconds; 30 after a countdown has run out
  int _countdownTime = 30;                         // seconds of a turn
  std::vector<Ref<ui::Image>> playerTimerImgList;  // entry id - 1

  void StartPlayerTurnTimer();
  void StopTurnTimer();
  bool IsRunning() const { return running; }

 protected:
  void Wake() override;
  void Frame() override;

 private:
  ui::Image* ImageOf(int turnId) const;
  void Expire();
  bool running = false;
  float elapsed = 0;
};

}  // namespace flickwell::match
