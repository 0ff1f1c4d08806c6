/*
 * Keeps the two run counters between answers and raises a streak state for each result that
 * QuizMngr announces. The state itself is worked out by the free functions of
 * quiz/answer_streaks.h.
 */
#include "quiz/player_answers_ongoing_statistics.h"

#include "quiz/quiz_mngr.h"

namespace flickwell::quiz {

void PlayerAnswersOngoingStatistics::Begin() {
  QuizMngr::OnSetAnswerState.Subscribe(*this, [this](bool isCorrect) { OnAddAnswerState(isCorrect); });
}

void PlayerAnswersOngoingStatistics::OnAddAnswerState(bool isCorrect) {
  if (isCorrect)
    AddCorrectAnswer();
  else
    AddWrongAnswer();
}

void PlayerAnswersOngoingStatistics::AddCorrectAnswer() {
  AnswerRun run{ongoingCorrectAnswers, ongoingWrongAnswers};
  // Without quiz:: the name would mean this member, which takes no arguments. The rule changes the
  // local `run`, so the counters are written back before the event goes out; a listener reading
  // them then sees the new run.
  const StreakState streak = quiz::AddCorrectAnswer(run, random);
  ongoingCorrectAnswers = run.ongoingCorrectAnswers;
  ongoingWrongAnswers = run.ongoingWrongAnswers;
  ChangeAnswersState(streak.state, streak.count);
}

void PlayerAnswersOngoingStatistics::AddWrongAnswer() {
  AnswerRun run{ongoingCorrectAnswers, ongoingWrongAnswers};
  const StreakState streak = quiz::AddWrongAnswer(run);
  ongoingCorrectAnswers = run.ongoingCorrectAnswers;
  ongoingWrongAnswers = run.ongoingWrongAnswers;
  ChangeAnswersState(streak.state, streak.count);
}

void PlayerAnswersOngoingStatistics::ChangeAnswersState(AnswersStatOngoingStates state, int count) {
  onAnswerStateChanged.Raise(state, count);
}

}  // namespace flickwell::quiz
