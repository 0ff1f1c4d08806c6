/*
 * Takes the player out of a match and shows its end panel. Going back to registration and quitting
 * both end in DisconnectAndLoad, which leaves voice chat, room and lobby before it loads scene 0
 * or quits; they share quitOnce, so the one that comes first shuts out the other. The end panel
 * works in two stages around a pause: first the medals and the sound, then the names and scores
 * from the finish list.
 */
#include "match/ui_manager.h"

#include <tuple>

#include "content/carried_objects.h"
#include "match/finish_order.h"
#include "match/game_manager.h"
#include "match/match_messages.h"
#include "match/match_partners.h"
#include "match/match_records.h"
#include "match/player_turn_timer.h"
#include "match/turn_manager.h"
#include "platform/log.h"
#include "shell/rx_msg.h"
#include "shell/sfx_manager.h"

namespace flickwell::match {

namespace {
constexpr float kLeaveDelay = 1;     // seconds from the leave button to the way back
constexpr float kEndPanelDelay = 1;  // seconds of celebration before the end panel

MatchPartners& Partners() { return MatchPartners::Current(); }
}  // namespace

void UIManager::Wake() {
  if (instance && instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  instance = this;
}

void UIManager::ShowHideRules(bool activeStatus) {
  if (rulesTutorialHolder) rulesTutorialHolder->SetActive(activeStatus);
}

void UIManager::LeaveCurrentRoomGame() {
  Log::Info("---------------------------------- Leave Game Button Clicked ----------------------------------");
  // The player's answers go to the master before the device leaves, so that the report counts them.
  if (GameManager* game = GameManager::Get()) game->SendRecordOnLeaving();
  auto& partners = Partners();
  PlayerLeftData notice;
  notice.plID = partners.PlayerID();
  std::tie(notice.plName, notice.plEmail) = partners.Quiz().LocalUser();
  shell::MessageBus::Publish(shell::RXMsg::Create<shell::MSG_ID::CC_SEND_MESSAGE_FOR_LEAVINGGAME>(this, notice));
  // The room is left only after this delay, once the record and the leaving notice have been
  // handed on.
  Invoke([this] { StartRoutine(GoBackToRegistration()); }, kLeaveDelay);
}

Routine UIManager::GoBackToRegistration() {
  co_await StartRoutine(DestroyAllRegObjectsonGameScene());
  // Each press of the leave button starts its own routine, and quitting may have come first;
  // whoever finds the flag already cleared stops here.
  if (!quitOnce) co_return;
  quitOnce = false;
  StartRoutine(DisconnectAndLoad(false));
}

void UIManager::QuitApplicationBtnClick() {
  if (!quitOnce) return;
  quitOnce = false;
  StartRoutine(DisconnectAndLoad(true));
}

Routine UIManager::DestroyAllRegObjectsonGameScene() {
  content::DestroyCarriedObjects(GetDevice());
  co_await NextFrame{};
}

Routine UIManager::DisconnectAndLoad(bool isQuitting) {
  Log::Info("---------------------------------- Trying to Leave the room ----------------------------------");
  MatchRoom& room = Partners().Room();
  room.LeaveVoiceChat();
  if (room.InRoom()) {
    room.LeaveRoom();
    Log::Info("Left the Room");
  }
  if (room.InLobby()) {
    room.LeaveLobby();
    Log::Info("Left the Lobby");
  }
  // Alone there is no wait. Otherwise the chat is disconnected and the scene changed only after
  // the room reports that it has been left.
  if (!Partners().Alone()) co_await Until{[] { return !Partners().Room().InRoom(); }};
  Partners().Room().DisconnectChat();
  if (isQuitting) {
    Log::Info("---------------------------------- Quiting Application ----------------------------------");
    GetDevice().Quit();
  } else {
    Log::Info("---------------------------------- Loading Registration Scene ----------------------------------");
    GetDevice().LoadScene(0);
  }
}

void UIManager::VisualizePlayerPositions() {
  Log::Info("Visualizing Player Positions");
  const auto entries = Partners().FinishList();
  // Stops at the number of medal sprites, so finishers beyond them get no medal.
  for (size_t i = 0; i < entries.size() && i < winPosMedalSprite.size(); ++i) {
    const auto& entry = entries[i];
    // Medals are stored by player and sprites by place: player 2 finishing first lights medal 1
    // with sprite 0.
    const int index = entry.playerID - 1;
    if (index < 0 || index >= static_cast<int>(winMedalPosObj.size()) || !winMedalPosObj[index]) continue;
    Node& medal = *winMedalPosObj[index];
    if (medal.ActiveSelf()) continue;  // a medal once placed stays
    const int place = entry.playerPos - 1;
    // With no image or a place out of range the sprite is left alone, but the medal is still
    // shown.
    if (auto* image = medal.Get<ui::Image>(); image && place >= 0 && place < static_cast<int>(winPosMedalSprite.size()))
      image->SetSprite(winPosMedalSprite[place]);
    medal.Show();
  }
}

Routine UIManager::ShowSessionEndPanel() {
  Log::Info("The match is over: showing the end panel");
  if (starSheetObj) starSheetObj->Show();
  // The status line and the clock are stopped before the pause, so neither runs on during the
  // celebration.
  if (TurnManager* turns = TurnManager::instance.Get()) turns->MatchOver();
  if (auto* timer = PlayerTurnTimer::Instance.Get()) timer->StopTurnTimer();
  if (auto* sound = shell::SFXManager::Instance.Get(); sound && sound->gameWinAudio) sound->gameWinAudio->Play();
  VisualizePlayerPositions();
  co_await Seconds{kEndPanelDelay};
  Partners().Room().HideChat();
  ShowHideRules(false);  // the end panel is the one card on the screen
  if (gameOverUIObj) gameOverUIObj->Show();
  if (starSheetObj) starSheetObj->Hide();
  if (gameQuitBtn) gameQuitBtn->GetNode().Show();
  if (shareBtn) shareBtn->GetNode().Show();
  // Read again after the pause, so the rows show the list as it stands now, not as it was when the
  // medals were placed.
  const auto entries = Partners().FinishList();
  // A holder that is not set gives no rows, and the loop below then skips that column.
  auto rows = [](const Ref<Node>& holder) { return holder ? holder->Children() : std::vector<Node*>{}; };
  const auto names = rows(miniLeaderboardNamesHolder);
  const auto scores = rows(miniLeaderboardScoresHolder);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Names and scores are checked separately, as the two holders may have different numbers of
    // rows; entries beyond the rows are not shown.
    if (i < names.size()) {
      names[i]->Show();
      if (auto* label = names[i]->GetInChildren<ui::Label>()) label->SetText(ShortName(entries[i].playerName));
    }
    if (i < scores.size()) {
      scores[i]->Show();
      if (auto* label = scores[i]->GetInChildren<ui::Label>())
        label->SetText(ToText(ShownScore(entries[i].playerScores)));
    }
  }
}

}  // namespace flickwell::match
