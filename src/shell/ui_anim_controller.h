#pragma once

#include "platform/scene.h"

namespace flickwell::shell {

// Animates its element each time it is shown: it pops up from small, punches its scale, or hops.
// Hidden, it shrinks to nothing, so that the next showing starts from there.
class UIAnimController : public Component {
 public:
  enum class AnimationStyle { Popup = 0, PunchAnim = 1, JumpAnim = 2 };

  AnimationStyle thisAnimStyle = AnimationStyle::Popup;
  float chatBoxMinimizeValue = 0.35f;  // the popup's starting scale
  float chatBoxMaximizeValue = 1;      // and its final one
  float timeDuration = 0.35f;          // seconds the popup grows
  float popupDelay = 0;                // seconds before it starts
  float jumpOffset = 50;               // interface units upwards where the hops end
  float jumpForce = 50;                // interface units: the height of each hop
  int numOfJumps = 3;
  float jumpDuration = 2;  // seconds for all the hops
  bool snapping = true;    // hops land on whole units

  void Animate();

 protected:
  void Shown() override { Animate(); }
  void Hidden() override;

 private:
  Routine PopupAfterDelay();
};

}  // namespace flickwell::shell
