#pragma once

#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"

namespace flickwell::quiz {

// The countdown of the open question: whole seconds from the question time down, shown as "mm:ss", and
// the question answered as wrong when the time has run out before the player answered.
class QuestionTimer : public Component {
 public:
  float questionTimeLeft = 20;  // seconds
  Ref<ui::Label> questionTimerText;
  // A ring that empties with the time left; optional.
  Ref<ui::Image> questionTimerRing;
  bool stopQuestionTimer = true;  // no new tick may start
  float totalQuestionTime = 20;   // seconds allowed per question

  void Reset_Start_QuestionTimer();
  // Stops the running tick, so that no time-out follows.
  void StopQuestionTimerNow();
  void UpdateQuestionTimer();

 protected:
  void Frame() override;

 private:
  Routine WaitQuestionTimeToExpire();
};

}  // namespace flickwell::quiz
