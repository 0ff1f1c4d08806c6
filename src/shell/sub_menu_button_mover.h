#pragma once

#include "platform/scene.h"

namespace flickwell::shell {

// Slides a sub-menu button between its hidden and its shown place.
class SubMenuButtonMover : public Component {
 public:
  Ref<Node> objToMove;    // its own element when not set
  Vec2 SubMenuHideUIPos;  // anchored positions, measured upwards
  Vec2 SubMenuViewUIPos;
  float duration = 0.4f;  // seconds

  void ShowHideSubMenu(bool show);
  // A control may be bound to this; the button's selection needs nothing from it.
  void ResetSubButtonSelectionStatus(bool /*pressed*/) {}

 protected:
  void Begin() override;
};

}  // namespace flickwell::shell
