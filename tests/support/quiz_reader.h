#pragma once

#include <string>
#include <vector>

#include "support/simulated_devices.h"

namespace flickwell::support {

// The question on a device's screen as a player reads it, with one right and one wrong answer of its own.
struct QuestionSeen {
  bool open = false;         // the quiz panel is up
  bool hasQuestion = false;  // and shows a question
  int questionID = 0;        // the id of the question shown
  std::u16string right, wrong;
};

// One answer of a bot: the question it was asked, and whether its answer was right (a question left to run
// out is answered wrong).
struct GivenAnswer {
  int questionID = 0;
  bool right = false;
  bool operator==(const GivenAnswer&) const = default;
};

// What a bot answered, which the report must carry, answer by answer.
struct AnswerTally {
  int asked = 0;
  int right = 0;
  int wrong = 0;
  std::vector<GivenAnswer> answers;

  void Count(int questionID, bool isRight) {
    asked += 1;
    (isRight ? right : wrong) += 1;
    answers.push_back({questionID, isRight});
  }
};

QuestionSeen ReadQuestion(SimulatedDevices& devices, int player);
// The answer button that shows `answer`, once its answer is all there, it takes presses and a finger
// would hit it; null until then.
Node* AnswerButton(SimulatedDevices& devices, int player, const std::u16string& answer);

}  // namespace flickwell::support
