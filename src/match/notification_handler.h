#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::match {

// A footer notice is shown in capitals.
Text UpperCase(Text text);

// The notice line under the board, and the end of the local player's game.
class NotificationHandler : public Component {
 public:
  Ref<ui::Label> notifyFooterTxtBox;

  void SetMessage(const std::string& msg);
  void SetMessage(const Text& msg);
  void CallMyGameEnded(bool isGameLeft);
  void FinishLastPlayerGame();
  float CalculateQuizScores();
  // When the match began on this device, in game time: the playing time runs from it.
  double startTime = 0;

 private:
  void EndMyGame(bool isGameLeft);
};

}  // namespace flickwell::match
