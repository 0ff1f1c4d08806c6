#pragma once

#include "platform/random.h"

// The local player's run of right and wrong answers, turned into the streak states that the voice-overs
// answer.
namespace flickwell::quiz {

enum class AnswersStatOngoingStates {
  CORRECT = 0,
  WRONG = 1,
  SCORRED_OK = 2,
  SCORRED_PERFECT = 3,
  SCORRED_BADLY = 4,
  CORRECT_AFTER_SEVERAL_WRONG = 5,
};

struct AnswerRun {
  int ongoingCorrectAnswers = 0;  // right answers in a row
  int ongoingWrongAnswers = 0;    // wrong or timed-out answers in a row
};

struct StreakState {
  AnswersStatOngoingStates state = AnswersStatOngoingStates::CORRECT;
  int count = 0;  // the length of the current run
};

// A first right answer after two or more wrong ones is greeted as a comeback 51 times in 100; only then
// is a number drawn.
StreakState AddCorrectAnswer(AnswerRun& run, Random& random);
StreakState AddWrongAnswer(AnswerRun& run);

}  // namespace flickwell::quiz
