#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::legacy {

// The race menu: against the computer or other players, how many (2 to 4), the sound, and play.
class Main : public Component {
 public:
  Ref<Node> Panel1, Panel2, Panel3, PanelOn, PanelOf;
  Ref<ui::Label> num;
  int i = 2;
  std::vector<std::string> lp{"VSPer", "2"};
  Ref<ui::Label> V1, v2;
  // What the menu chose, read by the race board's scene: the mode and the player count.
  static inline const DeviceLocal<std::vector<std::string>> chosen;

  // Acts on the name of the control pressed last.
  void Button(const std::string& selected);
  // The menu's way back to the start scene: the race's one way there.
  void BackToStart();

 protected:
  void Begin() override;

 private:
  void ShowChoice();
  bool leaving = false;
};

// A loading screen's touch.
class Loading : public Component {
 public:
  void Touched();

 private:
  void ActivateCorvaneScene();
};

// Loads the main scene once, on its first physics step.
class ReloadMainScene : public Component {
 public:
  bool isInited = false;

 protected:
  void PhysicsStep() override;
};

}  // namespace flickwell::legacy
