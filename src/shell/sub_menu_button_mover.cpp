/*
 * Tweens objToMove, or the component's own node by default, to one of two places, flipping y: (10,
 * 50) becomes (10, -50).
 */
#include "shell/sub_menu_button_mover.h"

#include "platform/ui/tween.h"

namespace flickwell::shell {

void SubMenuButtonMover::Begin() {
  if (!objToMove) objToMove = GetNode().Self();
}

void SubMenuButtonMover::ShowHideSubMenu(bool show) {
  Node& moved = objToMove ? *objToMove : GetNode();
  Vec2 to = show ? SubMenuViewUIPos : SubMenuHideUIPos;
  ui::MoveAnchoredTo(moved, {to.x, -to.y}, duration);  // the box measures downwards
}

}  // namespace flickwell::shell
