#include "legacy/game.h"

#include "legacy/kill.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/win.h"
#include "match/client_manager.h"
#include "match/player_turn_timer.h"
#include "platform/log.h"
#include "quiz/quiz_mngr.h"
#include "quiz/wall_clock.h"

namespace flickwell::legacy {

namespace {
constexpr float kTimerStartDelay = 1;     // seconds after the board starts
constexpr float kPinButtonsDelay = 0.5f;  // seconds before the own pins take clicks
constexpr const char* kHandPointer = "handPointer";
constexpr double kLastAnswerWait = 30;  // seconds: longer than a question's time and its close

Node* FirstChild(Node* node) { return node && !node->Children().empty() ? node->Children().front() : nullptr; }
}  // namespace

void Game::Wake() {
  if (!instance) instance = this;
}

void Game::Begin() {
  initial = false;
  if (Node* die = Dice.Get(); die && !postour.empty() && postour[0])
    die->SetAnchoredPosition(postour[0]->Box().position);
  if (ui::Image* image = Dice ? Dice->Get<ui::Image>() : nullptr) face = image->Self<ui::Image>();
  SetFace(startingDiceFaceID);
  currentPlayerPinsIndex.playerID = LocalPlayerId();
  if (auto* quiz = quiz::QuizMngr::Instance.Get()) quiz->gameStartTime = quiz::WallClock::Now();
  ShowHideRules(true);
  StartRoutine(StartTimer());
  for (int colour = 0; colour < kColours; ++colour)
    for (int pin = 0; pin < kPinsPerColour; ++pin)
      if (Node* node = p[colour][pin].Get()) PlacePin(*node, colour, pin, pp[colour][pin]);
  if (manager && manager->playsAlone) StartRoutine(SetPlayerPinsBtnReferences());
  match::ClientManager::onFinishPlayerPositionList.Subscribe(*this, [this] {
    VisualizePlayerPositions();
    auto* relay = match::ClientManager::Instance.Get();
    if (relay && relay->winPlayerFinishList.IsGameSessionEnded && !sessionPanelShown) {
      sessionPanelShown = true;
      StartRoutine(ShowSessionEndPanel());
    }
  });
  match::ClientManager::onLastPlayerFinishRequest.Subscribe(*this, [this] {
    if (Win* finish = win.Get(); finish && !finish->MyGameOver()) finish->FinishLastPlayerGame();
  });
  // A right answer somewhere: the clock starts again for the move, and the notice says whose turn it is.
  match::ClientManager::onRestartTurnTimer.Subscribe(*this, [this] {
    if (auto* timer = match::PlayerTurnTimer::Instance.Get()) timer->StartPlayerTurnTimer();
    if (Manager* turns = manager.Get()) turns->TurnStatusNotification();
  });
}

Routine Game::StartTimer() {
  co_await Seconds{kTimerStartDelay};
  if (auto* timer = match::PlayerTurnTimer::Instance.Get()) timer->StartPlayerTurnTimer();
}

// The quiz panel outlives the scene: a question of this board's still up as the board goes (the way to the
// menu taken as it was asked) goes with it, or it would stand over the next screen. The board's flag is
// dropped first, so that the close's "wrong answer" moves no turn of a board that is going.
void Game::Destroyed() {
  if (!questionOpen) return;
  questionOpen = false;
  if (quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get()) quiz->CloseOpenQuestion();
}

// The die stands by the player whose turn it is, unless that player has left.
void Game::Frame() {
  // Once this device's game is over its final record goes to the master, once, on the next frame. A
  // question still open then (the master asked the last one to finish as it answered) is answered first,
  // or runs out: its answer belongs in the report.
  if (Win* finish = win.Get(); finish && finish->MyGameOver() && !finalRecordSent) {
    if (gameOverAt < 0) gameOverAt = GetDevice().Time();
    if (!questionOpen || GetDevice().Time() - gameOverAt > kLastAnswerWait) {
      finalRecordSent = true;
      SendUserDataToClientManager();
    }
  }
  // The colour in turn is drawn over the others, so that a pin of it that shares a safe square with another
  // colour's is seen and takes the tap; pin groups that join the board later would lie over it.
  if (const int colour = ColourInTurn(); colour >= 0)
    if (Node* pin = p[colour][0].Get(); pin && pin->Parent() && pin->Parent()->Parent()) {
      Node* group = pin->Parent();
      if (group->Parent()->Children().back() != group) group->SetAsLastSibling();
    }
  Manager* turns = manager.Get();
  if (!Dice || !turns) return;
  const int turn = turns->playerTurnID;
  if (turn < 1 || turn > static_cast<int>(gameLeftImgList.size())) return;
  Node* left = gameLeftImgList[turn - 1].Get();
  if ((left && left->ActiveSelf()) || turn > static_cast<int>(postour.size()) || !postour[turn - 1]) return;
  // Moved only when it must: a moved element is laid out again.
  const Vec2 spot = postour[turn - 1]->Box().position;
  if (Dice->Box().position != spot) Dice->SetAnchoredPosition(spot);
}

void Game::ShowHideRules(bool _activeStatus) {
  if (Node* rules = rulesTutorialHolder.Get()) rules->SetActive(_activeStatus);
}

void Game::automatiquescale(int plID) {
  Log::Info("Automatic Scalling");
  if (plID == LocalPlayerId())
    EnableHighLighter(plID);
  else
    DisablePinHighlighter();
  const int inTurn = ColourOfPlayer(plID);
  if (inTurn < 0) return;
  for (int pin = 0; pin < kPinsPerColour; ++pin)
    for (int colour = 0; colour < kColours; ++colour)
      if (Node* node = p[colour][pin].Get()) node->localScale = colour == inTurn ? pinSelectedScale : pinNormalScale;
}

void Game::EnableHighLighter(int plID) {
  const int inTurn = ColourOfPlayer(plID);
  for (int colour = 0; colour < kColours; ++colour)
    if (Node* marker = FirstChild(p[colour][0].Get())) marker->SetActive(colour == inTurn);
}

void Game::DisablePinHighlighter() {
  for (int colour = 0; colour < kColours; ++colour) {
    Node* pin = p[colour][0].Get();
    if (Node* marker = FirstChild(pin)) marker->Hide();
    if (Node* hand = pin ? pin->FindChild(kHandPointer) : nullptr) hand->Hide();
  }
}

void Game::EnableHandAnim(int _playerID) {
  const int colour = ColourOfPlayer(_playerID);
  Node* pin = colour >= 0 ? p[colour][0].Get() : nullptr;
  if (Node* hand = pin ? pin->FindChild(kHandPointer) : nullptr) hand->Show();
}

// Only the own colour's pins answer a click; the others' are moved by what their devices send.
Routine Game::SetPlayerPinsBtnReferences() {
  co_await Seconds{kPinButtonsDelay};
  Manager* turns = manager.Get();
  Player* local = turns ? turns->player.Get() : nullptr;
  if (!local) co_return;
  for (int colour = 0; colour < kColours; ++colour) {
    const bool own = colour == ColourOfPlayer(local->pl_ID) || (turns->playsAlone && Present()[colour]);
    if (!own) continue;
    for (auto& pinRef : p[colour]) {
      Node* pin = pinRef.Get();
      auto* button = pin ? pin->Get<ui::Button>() : nullptr;
      if (!button) continue;
      button->onClick.Clear();
      Ref<Player> player = local->Self<Player>();
      Ref<Node> clicked = pin->Self();
      button->onClick.Add([player, clicked] {
        if (player && clicked) player->buttonmov(clicked.Get());
      });
    }
  }
}

void Game::HideAbsentColours() {
  for (int colour = 0; colour < kColours; ++colour) {
    Node* label = playernamesTextbox[colour] ? &playernamesTextbox[colour]->GetNode() : nullptr;
    if (Node* chip = label ? label->Parent() : nullptr) chip->SetActive(static_cast<bool>(p[colour][0]));
  }
}

int Game::LocalPlayerId() const {
  Manager* turns = manager.Get();
  Player* local = turns ? turns->player.Get() : nullptr;
  return local ? local->pl_ID : 0;
}

int Game::ColourInTurn() const { return manager ? ColourOfPlayer(manager->playerTurnID) : -1; }

std::array<bool, kColours> Game::Present() const {
  std::array<bool, kColours> present{};
  for (int colour = 0; colour < kColours; ++colour) present[colour] = static_cast<bool>(p[colour][0]);
  return present;
}

Node* Game::StartSpot(int colour, int pin) const {
  if (colour < 0 || colour >= kColours) return nullptr;
  Kill* captures = kill.Get();
  Node* holder = captures ? captures->playerInitialPosition[colour].Get() : nullptr;
  if (!holder) holder = GetNode().FindChild("Board_Holder/BoardImg/initPos_" + std::to_string(colour + 1));
  if (!holder || pin < 0 || pin >= static_cast<int>(holder->Children().size())) return nullptr;
  return holder->Children()[pin];
}

void Game::PlacePin(Node& pin, int colour, int pinNumber, int position) {
  Node* spot = nullptr;
  if (position == kStart) {
    spot = StartSpot(colour, pinNumber);
  } else if (Node* path = colour >= 0 && colour < kColours ? wayPointList[colour].Get() : nullptr;
             path && position <= static_cast<int>(path->Children().size())) {
    spot = path->Children()[position - 1];
  }
  if (spot) pin.SetAnchoredPosition(spot->Box().position);
}

}  // namespace flickwell::legacy
