#pragma once

#include <string>

#include "support/simulated_devices.h"

namespace flickwell::support {

// The question on a device's screen as a player reads it, with one right and one wrong answer of its own.
struct QuestionSeen {
  bool open = false;         // the quiz panel is up
  bool hasQuestion = false;  // and shows a question
  std::u16string right, wrong;
};

// What a bot answered, which the report must carry.
struct AnswerTally {
  int asked = 0;
  int right = 0;
  int wrong = 0;
};

QuestionSeen ReadQuestion(SimulatedDevices& devices, int player);
// The answer button that shows `answer`, once its answer is all there, it takes presses and a finger
// would hit it; null until then.
Node* AnswerButton(SimulatedDevices& devices, int player, const std::u16string& answer);

}  // namespace flickwell::support
