// What the match asks of the quiz, handed over when the quiz wakes.
#include "match/match_partners.h"
#include "quiz/quiz_loader.h"
#include "quiz/quiz_messages.h"
#include "quiz/quiz_mngr.h"
#include "quiz/wall_clock.h"
#include "shell/rx_msg.h"

namespace flickwell::quiz {

// Each answer asks the quiz that is live at the time.
class QuizAtTheMatch final : public match::MatchQuiz {
 public:
  void AskQuestion() override {
    // With no live quiz the request is dropped without a sign to the match.
    if (QuizMngr* quiz = QuizMngr::Instance.Get()) quiz->SendMessageToAskQuestion();
  }

  // Counts afresh from the answer list on each call, so three stored answers with two right add 3
  // and 2. The two sources are independent: with no live quiz the answer counts keep their
  // defaults, and with no loaded quiz the bank size does.
  match::QuizTally Tally() const override {
    match::QuizTally tally;
    if (QuizMngr* quiz = QuizMngr::Instance.Get())
      for (const StatisticsAnswer& answer : quiz->userInGameDetails.answersResponseStats) {
        tally.answered += 1;
        tally.correct += answer.isCorrect ? 1 : 0;
      }
    QuizLoader* loader = QuizLoader::Instance.Get();
    if (loader && loader->quiz) tally.bankQuestions = static_cast<int>(loader->quiz->questionList.size());
    return tally;
  }

  void CloseQuestion() override {
    // Nothing is closed unless a question is open, so the match may call this at any moment.
    if (QuizMngr* quiz = QuizMngr::Instance.Get(); quiz && quiz->questionOpen) quiz->CloseAllQuizProcesses();
  }

  void MarkGameStart() override {
    if (QuizMngr* quiz = QuizMngr::Instance.Get()) quiz->gameStartTime = WallClock::Now();
  }

  void SetLocalScore(const std::string& playTime, int score) override {
    QuizMngr* quiz = QuizMngr::Instance.Get();
    if (!quiz) return;
    // The end time is the moment of this call, not a value from the match. It pairs with the start
    // that MarkGameStart stores.
    quiz->gameEndTime = WallClock::Now();
    quiz->userInGameDetails.playTime = ToText(playTime);
    quiz->userInGameDetails.scores = static_cast<float>(score);
  }

  std::pair<std::string, std::string> LocalUser() const override {
    std::pair<std::string, std::string> user;
    if (QuizMngr* quiz = QuizMngr::Instance.Get()) {
      const User& record = quiz->userInGameDetails;
      // Name and mail are optional in the record; a missing one stays an empty string.
      if (record.username) user.first = ToUtf8(*record.username);
      if (record.userEmail) user.second = ToUtf8(*record.userEmail);
    }
    return user;
  }

  void SendFinalRecord() override {
    // The record goes out as it stands now, so it carries the play time and score if SetLocalScore
    // ran first.
    if (QuizMngr* quiz = QuizMngr::Instance.Get())
      shell::MessageBus::Publish(
          shell::RXMsg::Create<shell::MSG_ID::SEND_ADDED_USER_FINAL_DATA>(quiz, quiz->userInGameDetails));
  }
};

// The adapter keeps no pointer to this quiz, so the match can own it for longer than the quiz
// lives.
void QuizMngr::OfferToMatch() { match::MatchPartners::Current().SetQuiz(std::make_unique<QuizAtTheMatch>()); }

}  // namespace flickwell::quiz
