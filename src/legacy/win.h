#pragma once

#include <any>
#include <array>

#include "legacy/race_rules.h"
#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::legacy {

class Game;
class Manager;

// The finish: a colour finishes when one of its pins reaches the last square; the board marks its place
// once and the local player's game ends with its score, which goes to the master device.
class Win : public Component {
 public:
  Ref<Game> game;
  Ref<Manager> manager;
  int win1 = 0;
  int rang = 0;                   // places given
  std::array<int, kColours> w{};  // w1 to w4: colour id once finished, 0 before
  std::array<Ref<Node>, kColours> wingamepanel;
  std::array<Ref<ui::Label>, kColours> range;
  bool canAssign = true;
  bool gameWon = false;
  bool wonOnce = true;  // the end-of-game record is still to be sent
  Ref<ui::Label> winnerNameText;

  void verifwin(int c);
  void wingame(int c);
  void AssignWinPanelData();
  void CallMyGameEnded(bool _isGameLeft);
  void FinishLastPlayerGame();
  float CalculateQuizScores();
  Routine ShowGameOverScreen(std::any _data);
  bool MyGameOver() const { return !wonOnce; }
  double StartTime() const { return startTime; }  // when the board started, by the device's clock

 protected:
  void Begin() override;
  void Frame() override;

 private:
  void EndMyGame(bool isGameLeft);
  void FinishAtThisDevice(int c);
  double startTime = 0;
};

}  // namespace flickwell::legacy
