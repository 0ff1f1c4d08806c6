#include "shell/ui_anim_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/tween.h"

namespace flickwell::shell {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kPunchAmount = 0.5f;  // added to the scale at the punch's height
constexpr float kPunchSeconds = 0.25f;
constexpr int kPunchVibrato = 10;      // swings in one punch
constexpr float kPunchElasticity = 1;  // how far past the start each swing back goes, as a share of the swing out

// Swings the scale out and back, each swing smaller, ending where it started.
void PunchScale(Node& node, Vec2 punch, float seconds, int vibrato, float elasticity) {
  Vec2 base = node.localScale;
  Node* target = &node;
  ui::Animate(node, seconds, [=](float t) {
    float swing = std::sin(t * kPi * static_cast<float>(vibrato));
    if (swing < 0) swing *= elasticity;
    float reach = swing * (1 - t);
    target->localScale = {base.x + punch.x * reach, base.y + punch.y * reach};
  }).SetEase(ui::Ease::Linear);
}

// Hops the anchored position to `to` in `jumps` arcs of `height` (interface boxes measure downwards).
void Hop(Node& node, Vec2 to, float height, int jumps, float seconds, bool snapping) {
  Vec2 from = node.Box().position;
  Node* target = &node;
  ui::Animate(node, seconds, [=](float t) {
    Vec2 at = Lerp(from, to, t);
    at.y -= std::abs(std::sin(t * kPi * static_cast<float>(jumps))) * height;
    if (snapping) at = {std::round(at.x), std::round(at.y)};
    target->SetAnchoredPosition(at);
  }).SetEase(ui::Ease::Linear);
}
}  // namespace

void UIAnimController::Animate() {
  Node& node = GetNode();
  switch (thisAnimStyle) {
    case AnimationStyle::Popup:
      StartRoutine(PopupAfterDelay());
      break;
    case AnimationStyle::PunchAnim:
      PunchScale(node, {kPunchAmount, kPunchAmount}, kPunchSeconds, kPunchVibrato, kPunchElasticity);
      break;
    case AnimationStyle::JumpAnim: {
      Vec2 to = node.Box().position - Vec2{0, jumpOffset};  // upwards
      Hop(node, to, jumpForce, std::max(1, numOfJumps), jumpDuration, snapping);
      break;
    }
  }
}

Routine UIAnimController::PopupAfterDelay() {
  co_await Seconds{popupDelay};
  Node& node = GetNode();
  node.localScale = {chatBoxMinimizeValue, chatBoxMinimizeValue};
  ui::ScaleTo(node, {chatBoxMaximizeValue, chatBoxMaximizeValue}, timeDuration);
}

void UIAnimController::Hidden() {
  // A popup still waiting or growing would otherwise bring the element back after this.
  StopAllRoutines();
  ui::KillTweens(GetNode());
  GetNode().localScale = {0, 0};
}

}  // namespace flickwell::shell
