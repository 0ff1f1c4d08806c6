#pragma once

#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace flickwell::content {

// An invisible button that opens the hidden content menu: five quick taps, each no more than `tapSpeed`
// after the one before, fire `onTapClick` once. It takes the clicks of its own element, which needs a
// graphic the pointer can hit.
class APIMenuBtnHandler : public Component, public ui::PointerHandler {
 public:
  int targetClicks = 5;
  int clickCount = 0;
  float tapSpeed = 0.2f;  // seconds
  float lastTapTime = -10;
  bool pressed = false;
  ui::Action<> onTapClick;

  void OnClick(const ui::PointerEventData&) override { pressed = true; }
  void CheckAPIMenuButton();

 protected:
  void Frame() override { CheckAPIMenuButton(); }
};

}  // namespace flickwell::content
