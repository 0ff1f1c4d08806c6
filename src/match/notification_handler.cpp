/*
 * Shows short notices in the footer line and ends the local player's game. A notice is put in
 * capitals, written to the label and wiped by a delayed call. Both public ways of ending the game
 * meet in one method, which scores the quiz, marks the game as over and hands the result to the
 * room.
 */
#include "match/notification_handler.h"

#include "match/finish_order.h"
#include "match/game_manager.h"
#include "match/match_partners.h"

namespace flickwell::match {

namespace {
constexpr float kNoticeSeconds = 2;

}  // namespace

// The capitals of the campaigns' alphabets: Latin with its accents and the Romanian letters, and Cyrillic.
// Arabic has none.
Text UpperCase(Text text) {
  for (char16_t& c : text) {
    // Small letters here lie 0x20 above their capitals: é (0x00E9) becomes É (0x00C9). The
    // division sign, 0x00F7, sits among them and has no capital.
    if ((c >= u'a' && c <= u'z') || (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) || (c >= 0x0430 && c <= 0x044F))
      c = static_cast<char16_t>(c - 0x20);
    else if (c >= 0x0450 && c <= 0x045F)
      c = static_cast<char16_t>(c - 0x50);
    else if (((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177) || (c >= 0x0218 && c <= 0x021B)) &&
             c % 2 == 1)
      c = static_cast<char16_t>(c - 1);
  }
  return text;
}

void NotificationHandler::SetMessage(const std::string& msg) { SetMessage(ToText(msg)); }

void NotificationHandler::SetMessage(const Text& msg) {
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
  partners.Quiz().SetLocalScore(PlayTime(GetDevice().Time() - startTime), ShownScore(score));
  return score;
}

void NotificationHandler::CallMyGameEnded(bool isGameLeft) { EndMyGame(isGameLeft); }

void NotificationHandler::FinishLastPlayerGame() { EndMyGame(false); }

void NotificationHandler::EndMyGame(bool isGameLeft) {
  GameManager* game = GameManager::Get();
  // A repeated call stops here, so the result is sent once.
  if (!game || game->isMyGameOver) return;
  auto& partners = MatchPartners::Current();
  const int id = partners.PlayerID();
  const std::string name = partners.PlayerName();
  // Scored before SendGameOver because the score depends on the finish count, which that call
  // raises at once when the device plays alone.
  const float score = CalculateQuizScores();
  game->isMyGameOver = true;
  partners.Room().SendGameOver(id, name, isGameLeft, score);
}

}  // namespace flickwell::match
