/*
 * Updates a player's run after each answer and names the streak it has reached. At most one of the
 * two counters is above zero after a call, since each function raises its own and clears the
 * other.
 */
#include "quiz/answer_streaks.h"

namespace flickwell::quiz {

namespace {
constexpr int kWrongBeforeComeback = 2;
constexpr int kRunForPerfect = 2;   // right answers before this one
constexpr int kWrongForBadly = 2;   // above this many wrong in a row
constexpr int kComebackAbove = 49;  // of a draw from 1 to 100
}  // namespace

// From a fresh run, three right answers give CORRECT 1, SCORRED_OK 2 and SCORRED_PERFECT 3.
StreakState AddCorrectAnswer(AnswerRun& run, Random& random) {
  const int before = run.ongoingCorrectAnswers;
  run.ongoingCorrectAnswers = before + 1;
  StreakState streak{AnswersStatOngoingStates::CORRECT, 1};
  if (before == 0) {
    if (run.ongoingWrongAnswers >= kWrongBeforeComeback && random.Range(1, 101) > kComebackAbove)
      streak.state = AnswersStatOngoingStates::CORRECT_AFTER_SEVERAL_WRONG;
  } else if (before < kRunForPerfect) {
    streak = {AnswersStatOngoingStates::SCORRED_OK, 2};
  } else {
    streak = {AnswersStatOngoingStates::SCORRED_PERFECT, before + 1};
  }
  // Cleared only now, because the comeback test above still needs the old count.
  run.ongoingWrongAnswers = 0;
  return streak;
}

StreakState AddWrongAnswer(AnswerRun& run) {
  const int wrong = run.ongoingWrongAnswers + 1;
  run.ongoingCorrectAnswers = 0;
  run.ongoingWrongAnswers = wrong;
  return {wrong > kWrongForBadly ? AnswersStatOngoingStates::SCORRED_BADLY : AnswersStatOngoingStates::WRONG, wrong};
}

}  // namespace flickwell::quiz
