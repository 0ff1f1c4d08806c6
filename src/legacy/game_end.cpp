#include "content/carried_objects.h"
#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/race_room.h"
#include "legacy/win.h"
#include "lobby/chat_manager.h"
#include "lobby/lobby_partners.h"
#include "match/client_manager.h"
#include "match/finish_order.h"
#include "match/match_messages.h"
#include "match/match_records.h"
#include "platform/log.h"
#include "platform/net_view.h"
#include "platform/rooms.h"
#include "quiz/quiz_messages.h"
#include "quiz/quiz_mngr.h"
#include "shell/rx_msg.h"

namespace flickwell::legacy {

using shell::MessageBus;
using shell::MSG_ID;
using shell::RXMsg;

namespace {
constexpr float kEndPanelDelay = 1;  // seconds of celebration before the panel
constexpr float kLeaveDelay = 1;

Node* Row(Node* holder, size_t index) {
  return holder && index < holder->Children().size() ? holder->Children()[index] : nullptr;
}
}  // namespace

// A medal by each finished player's name, for its place; a medal once placed stays.
void Game::VisualizePlayerPositions() {
  auto* relay = match::ClientManager::Instance.Get();
  if (!relay) return;
  const auto& list = relay->winPlayerFinishList.playerData;
  for (size_t i = 0; i < list.size() && i < winPosMedalSprite.size(); ++i) {
    const int index = list[i].playerID - 1;
    if (index < 0 || index >= static_cast<int>(winMedalPosObj.size())) continue;
    Node* medal = winMedalPosObj[index].Get();
    if (!medal || medal->ActiveSelf()) continue;
    const int place = list[i].playerPos - 1;
    if (place < 0 || place >= static_cast<int>(winPosMedalSprite.size())) continue;
    if (auto* image = medal->Get<ui::Image>()) image->SetSprite(winPosMedalSprite[place]);
    medal->Show();
  }
}

Routine Game::ShowSessionEndPanel() {
  if (Manager* turns = manager.Get()) turns->EndTurns();
  if (Node* stars = starSheetObj.Get()) stars->Show();
  if (SoundSource* sound = gameWinAudio.Get()) sound->Play();
  co_await Seconds{kEndPanelDelay};
  // The end panel is the one card on the screen: the chats go with the room.
  if (auto* chat = lobby::ChatManager::Instance.Get()) chat->HideChatCanvas();
  if (Node* panel = endSessionUIObj.Get()) panel->Show();
  if (Node* stars = starSheetObj.Get()) stars->Hide();
  if (Node* quit = gameQuitBtn.Get()) quit->Show();
  if (Node* share = shareBtn.Get()) share->Show();
  auto* relay = match::ClientManager::Instance.Get();
  if (!relay) co_return;
  const auto& list = relay->winPlayerFinishList.playerData;
  for (size_t i = 0; i < list.size(); ++i) {
    if (Node* row = Row(miniLeaderboardNamesHolder.Get(), i)) {
      row->Show();
      if (auto* label = row->Get<ui::Label>()) label->SetText(match::ShortName(ToText(list[i].playerName)));
    }
    if (Node* row = Row(miniLeaderboardPositionsHolder.Get(), i)) {
      row->Show();
      if (auto* label = row->Get<ui::Label>()) label->SetText(ToText(std::to_string(list[i].playerPos)));
    }
    if (Node* row = Row(miniLeaderboardScoresHolder.Get(), i)) {
      row->Show();
      if (auto* label = row->Get<ui::Label>())
        label->SetText(ToText(std::to_string(match::ShownScore(list[i].playerScores))));
    }
  }
}

void Game::SendRecordOnLeaving() {
  if (finalRecordSent || (manager && manager->playsAlone)) return;
  auto* quiz = quiz::QuizMngr::Instance.Get();
  auto* relay = match::ClientManager::Instance.Get();
  if (!quiz || !relay) return;
  finalRecordSent = true;
  if (Win* finish = win.Get())
    quiz->userInGameDetails.playTime = ToText(match::PlayTime(GetDevice().Time() - finish->StartTime()));
  relay->SendFinalUserDataOnLeaving(quiz->userInGameDetails);
}

void Game::SendUserDataToClientManager() {
  Log::Info("Inside SendUserDataToClientManager -> Game");
  if (manager && manager->playsAlone) return;  // no master to collect it
  if (auto* quiz = quiz::QuizMngr::Instance.Get())
    MessageBus::Publish(RXMsg::Create<MSG_ID::SEND_ADDED_USER_FINAL_DATA>(this, quiz->userInGameDetails));
}

void Game::LeaveCurrentRoomGame() {
  // As at the match: the player's answers go to the master before the device leaves, so that the report
  // counts them. A device whose game is over has sent them already.
  SendRecordOnLeaving();
  Player* local = manager ? manager->player.Get() : nullptr;
  match::PlayerLeftData left;
  if (local) {
    left.plID = local->pl_ID;
    left.plName = local->pl_name;
    left.plEmail = local->pl_email;
  }
  MessageBus::Publish(RXMsg::Create<MSG_ID::CC_SEND_MESSAGE_FOR_LEAVINGGAME>(this, left));
  Invoke([this] { GoBackToRegistration(); }, kLeaveDelay);
}

// The way back is the match's: what the start scene carried along goes first, so that the start scene
// makes its managers and its chat canvas again, once, for the next room.
void Game::GoBackToRegistration() {
  if (!quitOnce) return;
  quitOnce = false;
  StartRoutine(BackToStart());
}

Routine Game::BackToStart() {
  co_await StartRoutine(LeaveAndLoad(GetDevice(), true, false, GetDevice().ActiveSceneName()));
}

void Game::QuitApplicationBtnClick() {
  if (!quitOnce) return;
  quitOnce = false;
  StartRoutine(DisconnectAndLoad(true));
}

Routine Game::DisconnectAndLoad(bool isQuitting) {
  co_await StartRoutine(LeaveAndLoad(GetDevice(), false, isQuitting, GetDevice().ActiveSceneName()));
}

}  // namespace flickwell::legacy
