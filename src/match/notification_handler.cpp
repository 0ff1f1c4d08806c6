#include "match/notification_handler.h"

#include "match/finish_order.h"
#include "match/game_manager.h"
#include "match/match_partners.h"

namespace flickwell::match {

namespace {
constexpr float kNoticeSeconds = 2;

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}
}  // namespace

void NotificationHandler::SetMessage(const std::string& msg) {
  if (ui::Label* line = notifyFooterTxtBox.Get()) line->SetText(UpperCase(msg));
  // Each notice clears the line when its own time is up, whatever came after it.
  Invoke(
      [this] {
        if (ui::Label* line = notifyFooterTxtBox.Get()) line->SetText(Text());
      },
      kNoticeSeconds);
}

float NotificationHandler::CalculateQuizScores() {
  auto& partners = MatchPartners::Current();
  const QuizTally tally = partners.Tally();
  const float score = QuizScore(tally.correct, tally.answered, tally.bankQuestions, partners.FinishedPlayerCount());
  if (partners.setLocalScore) partners.setLocalScore(PlayTime(GetDevice().Time() - startTime), ShownScore(score));
  return score;
}

void NotificationHandler::CallMyGameEnded(bool isGameLeft) { EndMyGame(isGameLeft); }

void NotificationHandler::FinishLastPlayerGame() { EndMyGame(false); }

void NotificationHandler::EndMyGame(bool isGameLeft) {
  GameManager* game = GameManager::Get();
  if (!game || game->isMyGameOver) return;
  auto& partners = MatchPartners::Current();
  const int id = partners.PlayerID();
  const std::string name = partners.PlayerName();
  const float score = CalculateQuizScores();
  game->isMyGameOver = true;
  if (partners.sendGameOver) {
    partners.sendGameOver(id, name, isGameLeft, score);
    return;
  }
  // Alone at the board the device is its own master: it is the whole finish list.
  partners.localFinishList.push_back({id, partners.FinishedPlayerCount() + 1, name, score});
  game->endGameSession = true;
}

}  // namespace flickwell::match
