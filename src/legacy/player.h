#pragma once

#include <any>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/controls.h"

namespace flickwell::legacy {

class Game;
class Manager;

// The local race player: its id and colour, the name labels, the dice button and the pin choice.
class Player : public Component {
 public:
  int pl_ID = 0;
  std::string pl_name, pl_email;
  int pl_age = 0;
  int pl_PinID = 0;
  char pinSelected = 0, pinColorSelected = 0;
  Ref<Game> game;
  Ref<Manager> manager;
  Ref<ui::Button> buttonBounceDice;
  bool pcTurn = false;  // the computer chooses the pin
  bool condition1 = false, condition2 = false;
  bool skipOnce = true;

  // The choice of a pin: the pin clicked, or the computer's.
  void buttonmov(Node* clicked = nullptr);
  void SkipTurn();
  void UpdateTheNextTurn();
  void TurnTimeOver();
  Routine TurnOverWait();
  void UpdatePlayerPins(const std::any& _recvdLastPlayerPins);
  void RecheckForFirstTurnStatus();
  // The die's button as the turn stands: on only while it is this device's to roll.
  void ShowDie();
  Routine SetPlayerData();

  // What the last choice did, for the computer.
  enum class Outcome { None, Moved, MovedAgain, Passed, Refused };
  Outcome lastOutcome = Outcome::None;

 protected:
  void Begin() override;
  void Frame() override;

 private:
  void ShowNames(Game& board, const std::vector<std::string>& players, bool pair);
  void PublishMove(int colour, int pin, int position, int face, bool leftStart, const char* caseNumber);
};

}  // namespace flickwell::legacy
