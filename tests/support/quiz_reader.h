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
  // The bot can't tell whether the game took it: a question left to run out that closed, unseen, as the
  // game ended (a page back from the background runs both in one frame, in whichever order they came).
  bool maybe = false;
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
  // An answer that may or may not be in the record; it counts in no figure.
  void MaybeCount(int questionID, bool isRight) { answers.push_back({questionID, isRight, true}); }
  int Maybes() const;
};

// The answers of a report's line are the bot's, in order, each one that the bot can't be sure of there or not.
bool SameAnswers(const std::vector<GivenAnswer>& reported, const std::vector<GivenAnswer>& given);

QuestionSeen ReadQuestion(SimulatedDevices& devices, int player);
// The answer button that shows `answer`, once its answer is all there, it takes presses and a finger
// would hit it; null until then.
Node* AnswerButton(SimulatedDevices& devices, int player, const std::u16string& answer);
// Presses that answer button now and plays a frame of its device: true when the quiz took the answer, as
// the tick or cross on the row shows. A question closed under the finger (the game ended) takes none, nor
// one whose time has run out.
bool PressAnswer(SimulatedDevices& devices, int player, Node& button);
// The quiz shows its verdict on the question: right, wrong or time up.
bool VerdictShown(SimulatedDevices& devices, int player);

}  // namespace flickwell::support
