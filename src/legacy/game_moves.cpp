#include <algorithm>

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/win.h"
#include "platform/log.h"

namespace flickwell::legacy {

namespace {
constexpr float kStepSeconds = 0.15f;  // a pin's walk, square by square
}

void Game::WalkStarts(int squares) {
  walksEndAt = std::max(walksEndAt, GetDevice().Time() + kStepSeconds * std::max(squares, 0));
}

int Game::moveplayer(int x, Node& y, int w) {
  canBounceDice = false;
  playerNumInList = w;
  verif = false;
  if (x != kStart) {
    WalkStarts(facedice);
    StartRoutine(delaijump(x, y.Self(), w));
    return x + facedice;
  }
  if (SoundSource* sound = audioJump1.Get()) sound->Play();
  canBounceDice = true;  // leaving the start earns another roll at once
  if (Node* path = w >= 0 && w < kColours ? wayPointList[w].Get() : nullptr; path && !path->Children().empty())
    y.SetAnchoredPosition(path->Children()[0]->Box().position);
  return 1;
}

// The die and the pin choice are the mover's only while its turn lasts. A plain move hands the turn on as
// the walk begins, so at a board played at one device the next colour's die is already free: the walk
// neither holds it nor, when it ends, takes it away.
Routine Game::delaijump(int x, Ref<Node> _currentPlayer, int _currentWayPointIndex) {
  const int face = facedice;
  const int colour = playerNumInList;
  const int turn = manager ? manager->TurnsHandedOn() : 0;
  auto stillMoversTurn = [this, turn] { return !manager || manager->TurnsHandedOn() == turn; };
  for (int i = x; i < x + face; ++i) {
    if (SoundSource* sound = audioJump.Get()) sound->Play();
    if (stillMoversTurn()) canBounceDice = false;
    co_await Seconds{kStepSeconds};
    Node* path = wayPointList[colour].Get();
    if (_currentPlayer && path && i < static_cast<int>(path->Children().size()))
      _currentPlayer->SetAnchoredPosition(path->Children()[i]->Box().position);
  }
  if (stillMoversTurn()) {
    verif = false;
    canBounceDice = face == kSix;  // a six earns another roll once the walk is over
  }
  if (SoundSource* sound = audioJump.Get()) sound->Pause();
  if (Win* finish = win.Get()) finish->verifwin(_currentWayPointIndex);
}

int Game::MoveOtherPlayersPin(int pinIndexVal, Node& pinObj, int pinColorID, int pinUpdateIndex) {
  if (pinIndexVal != kStart) {
    Log::Info("Inside Game Block Position");
    WalkStarts(pinUpdateIndex - pinIndexVal);
    StartRoutine(MyDelayJumpMove(pinIndexVal, pinObj.Self(), pinUpdateIndex, pinColorID));
    return pinUpdateIndex;
  }
  Log::Info("Inside Initial Position");
  if (Node* path = wayPointList[pinColorID].Get(); path && !path->Children().empty())
    pinObj.SetAnchoredPosition(path->Children()[0]->Box().position);
  return 1;
}

Routine Game::MyDelayJumpMove(int _currentPinIndexVal, Ref<Node> _pinObj, int _newPinIndex, int _pinID) {
  Log::Info("------------------------------------ Started Moving Others PIN ------------------------------------");
  Log::Info("Moving Pin : {}\tFrom Index : {}\tTo Index : {}", _pinID, _currentPinIndexVal, _newPinIndex);
  for (int i = _currentPinIndexVal; i < _newPinIndex; ++i) {
    co_await Seconds{kStepSeconds};
    Node* path = wayPointList[_pinID].Get();
    if (_pinObj && path && i < static_cast<int>(path->Children().size()))
      _pinObj->SetAnchoredPosition(path->Children()[i]->Box().position);
  }
}

}  // namespace flickwell::legacy
