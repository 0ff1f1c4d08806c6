#include "legacy/win.h"

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "match/client_manager.h"
#include "match/finish_order.h"
#include "match/match_messages.h"
#include "match/match_partners.h"
#include "match/match_records.h"
#include "platform/log.h"
#include "quiz/quiz_mngr.h"
#include "quiz/wall_clock.h"
#include "shell/rx_msg.h"

namespace flickwell::legacy {

using shell::MessageBus;
using shell::MSG_ID;
using shell::RXMsg;

void Win::Begin() {
  w = {};
  startTime = GetDevice().Time();
  // At one device the list is the board's own, and a race begins with none of the last one's places.
  if (manager && manager->playsAlone)
    if (auto* relay = match::ClientManager::Instance.Get()) relay->winPlayerFinishList = {};
  MessageBus::Subscribe(*this, [this](const RXMsg& message) {
    if (message.msgID == MSG_ID::CC_RECEIVE_GAMEOVER_MESSAGE) StartRoutine(ShowGameOverScreen(message.data));
  });
}

void Win::Frame() {
  if (!game)
    if (Node* canvas = GetDevice().Find("MyLudoCanvas"))
      if (Game* board = canvas->GetInChildren<Game>(true)) game = board->Self<Game>();
  bool missing = false;
  for (const auto& marker : wingamepanel) missing = missing || !marker;
  if (missing && game && canAssign) AssignWinPanelData();
}

void Win::AssignWinPanelData() {
  canAssign = false;
  Node* panel = game ? game->GetNode().FindChild("winpanel") : nullptr;
  if (!panel) return;
  for (int colour = 0; colour < kColours && colour < static_cast<int>(panel->Children().size()); ++colour) {
    Node* marker = panel->Children()[colour];
    wingamepanel[colour] = marker->Self();
    if (auto* label = marker->GetInChildren<ui::Label>(true)) range[colour] = label->Self<ui::Label>();
  }
}

void Win::verifwin(int c) {
  if (c < 0 || c >= kColours) return;
  wingame(c);
  // A colour gets its place once, when it finishes.
  if (w[c] != 0 && range[c] && range[c]->GetText().empty()) {
    rang += 1;
    range[c]->SetText(ToText(std::to_string(rang)));
    if (Node* marker = wingamepanel[c].Get()) marker->Show();
    if (manager) manager->tour();
  }
}

void Win::wingame(int c) {
  win1 = 0;
  Game* board = game.Get();
  if (!board || !HasFinished(board->pp[c])) return;
  Log::Info("------- Player {} Wins -------", c + 1);
  w[c] = c + 1;
  // At a board without a room every colour is this device's: each takes its place as it finishes.
  if (manager && manager->playsAlone) {
    FinishAtThisDevice(c);
    return;
  }
  // The local player's game ends when its own colour finishes.
  if (c != ColourOfPlayer(board->LocalPlayerId())) return;
  gameWon = true;
  if (wonOnce) CallMyGameEnded(false);
}

// The device keeps the finish list itself, in the order the colours finish, and the race is over once one
// colour is left: it takes the last place. Each entry names the colour that finished, whoever's turn the
// finishing move has handed on to.
void Win::FinishAtThisDevice(int c) {
  auto* relay = match::ClientManager::Instance.Get();
  if (!relay || !manager || !wonOnce) return;
  auto& list = relay->winPlayerFinishList;
  const int id = c + 1;
  for (const auto& entry : list.playerData)
    if (entry.playerID == id) return;
  gameWon = true;
  auto place = [&](int finisher) {
    const float score = CalculateQuizScores();
    list.playerData.push_back(
        {finisher, static_cast<int>(list.playerData.size()) + 1, manager->NameOf(finisher), score});
  };
  place(id);
  std::vector<int> unfinished;
  for (int racer : RacePlayerIds(manager->totalNumofPlayers)) {
    bool placed = false;
    for (const auto& entry : list.playerData) placed = placed || entry.playerID == racer;
    if (!placed) unfinished.push_back(racer);
  }
  if (unfinished.size() <= 1) {
    for (int last : unfinished) place(last);
    list.IsGameSessionEnded = true;
    wonOnce = false;
  }
  match::ClientManager::onFinishPlayerPositionList.Raise();
}

void Win::CallMyGameEnded(bool _isGameLeft) {
  Log::Info("I WON -> ");
  EndMyGame(_isGameLeft);
}

void Win::FinishLastPlayerGame() {
  Log::Info("I'm Last to Finish");
  EndMyGame(false);
}

void Win::EndMyGame(bool isGameLeft) {
  if (!wonOnce) return;
  wonOnce = false;
  Player* local = manager ? manager->player.Get() : nullptr;
  match::WinPlayerData finished;
  finished.winnnerID = local ? local->pl_ID : 0;
  finished.winnerName = local ? local->pl_name : std::string();
  finished.isGameLeft = isGameLeft;
  finished.scores = CalculateQuizScores();
  if (manager && manager->playsAlone) return;  // the board keeps its own list
  MessageBus::Publish(RXMsg::Create<MSG_ID::CC_SEND_GAMEOVER_MESSAGE>(this, finished));
}

float Win::CalculateQuizScores() {
  quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get();
  if (quiz) quiz->gameEndTime = quiz::WallClock::Now();
  // The quiz counts its answers and its bank for the race as it does for the match.
  const match::QuizTally tally = match::MatchPartners::Current().Tally();
  int finishedBefore = 0;
  if (auto* relay = match::ClientManager::Instance.Get())
    finishedBefore = static_cast<int>(relay->winPlayerFinishList.playerData.size());
  const float score = match::QuizScore(tally.correct, tally.answered, tally.bankQuestions, finishedBefore);
  if (quiz) {
    quiz->userInGameDetails.playTime = ToText(match::PlayTime(GetDevice().Time() - startTime));
    quiz->userInGameDetails.scores = static_cast<float>(match::ShownScore(score));
  }
  return score;
}

Routine Win::ShowGameOverScreen(std::any _data) {
  Log::Info("Inside Before Delay -> ShowGameOverScreen");
  co_await Seconds{1};
  Log::Info("Inside After Delay -> ShowGameOverScreen");
  const auto* data = std::any_cast<match::WinPlayerData>(&_data);
  if (!data) co_return;
  Log::Info("Inside Condition -> WinPlayerData");
  Player* local = manager ? manager->player.Get() : nullptr;
  if (ui::Label* line = winnerNameText.Get())
    line->SetText(local && data->winnnerID == local->pl_ID ? ToText("Congratulations! You Won")
                                                           : ToText("Player " + data->winnerName + " Won."));
}

}  // namespace flickwell::legacy
