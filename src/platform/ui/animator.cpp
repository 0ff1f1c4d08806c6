/*
 * Runs the callbacks set for a node's animations when it is triggered, shown or hidden.
 */
#include "platform/ui/animator.h"

#include "platform/ui/tween.h"

namespace flickwell::inline platform::ui {

bool Animator::SetTrigger(const std::string& name) {
  const auto found = triggers.find(name);
  if (found == triggers.end() || !found->second) return false;
  found->second(GetNode());
  return true;
}

void Animator::Shown() {
  if (idle) idle(GetNode());
}

void Animator::Hidden() {
  // Tweens end first, or they could move the node again after `rest`.
  KillTweens(GetNode());
  if (rest) rest(GetNode());
}

}  // namespace flickwell::inline platform::ui
