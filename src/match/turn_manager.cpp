/*
 * Keeps the status line in step with the turn id. Frame compares the id with the last one
 * announced and rewrites the line on a change; between changes, a bus message about the opponent's
 * question rewrites it and stops the turn clock. Both go through Show, which drops everything once
 * the match is over.
 */
#include "match/turn_manager.h"

#include "match/finish_order.h"
#include "match/match_partners.h"
#include "match/player_turn_timer.h"
#include "shell/rx_msg.h"

namespace flickwell::match {

namespace {
Text Slot(const std::string& identifier) { return MatchPartners::Current().uiText(identifier); }
}  // namespace

void TurnManager::Wake() {
  if (instance && instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  instance = this;
}

void TurnManager::Begin() {
  shell::MessageBus::Subscribe(*this, [this](const shell::RXMsg& message) {
    if (message.msgID == shell::MSG_ID::CC_RECEIVE_OPPONENT_ANSWERING_A_QUESTION_STATUS)
      QuestionStatusNotificationStatus();
  });
}

void TurnManager::Frame() {
  if (currentTurnID == lastTurnId) return;
  lastTurnId = currentTurnID;
  TurnStatusNotification();
}

// Turn ids count from 1 and the list from 0. Id 0 or a list that is too short gives an empty name,
// and the callers then leave the line blank.
Text TurnManager::ShooterName() const {
  const auto players = MatchPartners::Current().PlayersList();
  const int index = currentTurnID - 1;
  if (index < 0 || index >= static_cast<int>(players.size())) return {};
  return ToText(ShortName(players[index]));
}

void TurnManager::MatchOver() {
  matchOver = true;
  // Written directly, because Show already refuses text once matchOver is set.
  if (ui::Label* label = turnStatusText.Get()) label->SetText(Text());
}

void TurnManager::Show(const Text& text) {
  if (matchOver) return;
  if (ui::Label* label = turnStatusText.Get()) label->SetText(text);
}

void TurnManager::TurnStatusNotification() {
  Show({});
  if (currentTurnID == 0) return;
  if (currentTurnID == MatchPartners::Current().PlayerID()) {
    Show(Slot("yourTurnText"));
    return;
  }
  const Text name = ShooterName();
  const Text words = Slot("opponentTurnText");
  if (!name.empty() && !words.empty()) Show(name + u" " + words);
}

void TurnManager::QuestionStatusNotificationStatus() {
  Show({});
  const Text name = ShooterName();
  const Text words = Slot("opponentPlayingText");
  if (!name.empty() && !words.empty()) Show(name + u" " + words);
  if (auto* timer = PlayerTurnTimer::Instance.Get()) timer->StopTurnTimer();
}

}  // namespace flickwell::match
