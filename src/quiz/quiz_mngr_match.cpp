// What the match asks of the quiz, handed over when the quiz wakes.
#include "match/match_partners.h"
#include "quiz/quiz_loader.h"
#include "quiz/quiz_mngr.h"
#include "quiz/wall_clock.h"
#include "shell/rx_msg.h"

namespace flickwell::quiz {

void QuizMngr::OfferToMatch() {
  match::MatchPartners& partners = match::MatchPartners::Current();
  partners.askQuestion = [] {
    if (QuizMngr* quiz = Instance.Get()) quiz->SendMessageToAskQuestion();
  };
  partners.quizTally = [] {
    match::QuizTally tally;
    if (QuizMngr* quiz = Instance.Get())
      for (const StatisticsAnswer& answer : quiz->userInGameDetails.answersResponseStats) {
        tally.answered += 1;
        tally.correct += answer.isCorrect ? 1 : 0;
      }
    QuizLoader* loader = QuizLoader::Instance.Get();
    if (loader && loader->quiz) tally.bankQuestions = static_cast<int>(loader->quiz->questionList.size());
    return tally;
  };
  partners.closeQuestion = [] {
    if (QuizMngr* quiz = Instance.Get(); quiz && quiz->questionOpen) quiz->CloseAllQuizProcesses();
  };
  partners.markGameStart = [] {
    if (QuizMngr* quiz = Instance.Get()) quiz->gameStartTime = WallClock::Now();
  };
  partners.setLocalScore = [](const std::string& playTime, int score) {
    QuizMngr* quiz = Instance.Get();
    if (!quiz) return;
    quiz->gameEndTime = WallClock::Now();
    quiz->userInGameDetails.playTime = ToText(playTime);
    quiz->userInGameDetails.scores = static_cast<float>(score);
  };
  partners.localUser = [] {
    std::pair<std::string, std::string> user;
    if (QuizMngr* quiz = Instance.Get()) {
      const User& record = quiz->userInGameDetails;
      if (record.username) user.first = ToUtf8(*record.username);
      if (record.userEmail) user.second = ToUtf8(*record.userEmail);
    }
    return user;
  };
  partners.sendFinalRecord = [] {
    if (QuizMngr* quiz = Instance.Get())
      shell::MessageBus::Publish(
          shell::RXMsg::Create(quiz, shell::MSG_ID::SEND_ADDED_USER_FINAL_DATA, quiz->userInGameDetails));
  };
}

}  // namespace flickwell::quiz
