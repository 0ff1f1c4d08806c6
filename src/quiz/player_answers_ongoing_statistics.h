#pragma once

#include <random>

#include "platform/random.h"
#include "platform/scene.h"
#include "quiz/answer_streaks.h"

namespace flickwell::quiz {

// Follows the local player's run of answers across matches, for as long as it lives, and raises a streak
// state after each answer; the voice-overs choose a clip by it.
class PlayerAnswersOngoingStatistics : public Component {
 public:
  static inline LiveInstance<PlayerAnswersOngoingStatistics> Instance;  // the newest wins
  // The new state and the length of the current run.
  // With the new state and the number of answers in a row.
  using AnswerStateChanged = Event<AnswersStatOngoingStates, int>::Handler;
  static inline const Event<AnswersStatOngoingStates, int> onAnswerStateChanged;

  int ongoingCorrectAnswers = 0;
  int ongoingWrongAnswers = 0;
  Random random{std::random_device{}()};  // the soak and the tests give it a seed

  void OnAddAnswerState(bool isCorrect);
  void AddCorrectAnswer();
  void AddWrongAnswer();
  void ChangeAnswersState(AnswersStatOngoingStates state, int count);

 protected:
  void Wake() override { Instance = this; }
  void Begin() override;
};

}  // namespace flickwell::quiz
