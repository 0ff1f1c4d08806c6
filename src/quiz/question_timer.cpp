/*
 * Counts the question time down in one-second ticks, each a routine started by Frame, and answers
 * for the player when time runs out.
 */
#include "quiz/question_timer.h"

#include <algorithm>

#include "quiz/answer_check.h"
#include "quiz/quiz_mngr.h"

namespace flickwell::quiz {

namespace {
constexpr double kTickSeconds = 1;
}

void QuestionTimer::Reset_Start_QuestionTimer() {
  stopQuestionTimer = false;
  questionTimeLeft = totalQuestionTime;
}

void QuestionTimer::StopQuestionTimerNow() { StopAllRoutines(); }

void QuestionTimer::UpdateQuestionTimer() {
  if (ui::Label* label = questionTimerText.Get()) label->SetText(CountdownText(questionTimeLeft));
  if (ui::Image* ring = questionTimerRing.Get())
    ring->fillAmount = totalQuestionTime > 0 ? std::max(0.0f, questionTimeLeft / totalQuestionTime) : 0;
}

void QuestionTimer::Frame() {
  if (questionTimeLeft > 0 && !stopQuestionTimer) {
    // Closes the gate until the tick reopens it, so that a single tick runs at a time.
    stopQuestionTimer = true;
    StartRoutine(WaitQuestionTimeToExpire());
  }
}

Routine QuestionTimer::WaitQuestionTimeToExpire() {
  // The second is taken off before the wait: from 20 the label starts at 19, and 0 stays up for a
  // second before the time-out.
  questionTimeLeft -= 1;
  UpdateQuestionTimer();
  co_await Seconds{kTickSeconds};
  if (questionTimeLeft > 0) {
    stopQuestionTimer = false;
  } else if (QuizMngr* quiz = QuizMngr::Instance.Get(); quiz && !quiz->answerBtnPressed) {
    quiz->SelectAnswer(nullptr);
  }
}

}  // namespace flickwell::quiz
