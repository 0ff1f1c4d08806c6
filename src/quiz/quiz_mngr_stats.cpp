// The local player's learning record: the categories it counts, and the figures of every answer.
#include "platform/log.h"
#include "platform/ui/label.h"
#include "quiz/question_timer.h"
#include "quiz/quiz_messages.h"
#include "quiz/quiz_mngr.h"
#include "shell/sfx_manager.h"

namespace flickwell::quiz {

void QuizMngr::SetUserStatsAtStart(const std::any& data) {
  // The pointer form of any_cast gives null for another payload type instead of throwing, so a
  // wrong message leaves the record, the mode and the music unchanged.
  const auto* user = std::any_cast<shell::PayloadOf<shell::MSG_ID::SET_USER_STATS_ATSTART>>(&data);
  if (!user) return;
  userInGameDetails = *user;
  // This must follow the assignment above, which replaces the whole record and would overwrite the
  // fresh category counters.
  SetCatgrySavingDataList();
  currentGameMode = GameMode::Quiz;
  if (shell::SFXManager* sound = shell::SFXManager::Instance.Get())
    sound->PlayBGSFX(shell::SFXManager::SoundTrack::QuizBG);
}

void QuizMngr::SetCatgrySavingDataList() {
  // Rebuilds one zeroed entry per category in the order of categoryList, so that one position
  // serves both lists. SetScoreAndSendToClientNetwork relies on that.
  userInGameDetails.characterCategoryStats.clear();
  for (const Category& category : categoryList)
    userInGameDetails.characterCategoryStats.push_back({category.categoryName, 0, 0});
}

void QuizMngr::UpdateProgressCatgryCount(int position, int number) {
  // Positions outside the strip are ignored, and a slot without a counter is skipped quietly.
  if (position < 0 || position >= static_cast<int>(catgryProgressImages.size())) return;
  Node* slot = catgryProgressImages[position].Get();
  Node* counter = slot ? slot->FindChild("questCounterTxt") : nullptr;
  if (auto* label = counter ? counter->Get<ui::Label>() : nullptr) label->SetText(ToText(number));
}

void QuizMngr::SetScoreAndSendToClientNetwork(bool right) {
  if (!currentAskedQuestion) return;
  const Question& question = *currentAskedQuestion;
  const int position = catIDForCatHolderRef;
  // The answer is stored before its position is checked. With position -1 it still enters this
  // list and the totals, while the category figures stay the same.
  userInGameDetails.answersResponseStats.push_back(
      {currentAskedQuestionIndex, question.categoryID, question.id, question.categoryID, question.categoryName, right});
  // Both lists are checked because the position indexes each of them, and they are filled
  // separately.
  const bool counted = position >= 0 && position < static_cast<int>(categoryList.size()) &&
                       position < static_cast<int>(userInGameDetails.characterCategoryStats.size());
  if (counted) categoryList[position].categoryScannedCount += 1;
  if (right) {
    userInGameDetails.totalCorrectAnswers += 1;
    if (counted) {
      categoryList[position].noOfCorrectAnswers += 1;
      CategoryStats& stats = userInGameDetails.characterCategoryStats[position];
      stats.categoryCorrectAnsCount += 1;
      // The strip shows right answers, not attempts: the third right answer at position 2 puts 3
      // on slot 2.
      UpdateProgressCatgryCount(position, stats.categoryCorrectAnsCount);
    }
  } else {
    if (QuestionTimer* timer = timerRef.Get()) {
      // A wrong answer also ends the question's countdown.
      timer->questionTimeLeft = 0;
      timer->stopQuestionTimer = true;
    }
    userInGameDetails.totalWrongAnswers += 1;
    if (counted) userInGameDetails.characterCategoryStats[position].categoryWrongAnsCount += 1;
  }
  // Each counted answer adds one here and one to either the right or the wrong total.
  userInGameDetails.totalAttemptedQuestions += 1;
}

}  // namespace flickwell::quiz
