#pragma once

#include <functional>
#include <memory>

#include "platform/scene.h"
#include "platform/ui/graphic.h"

namespace flickwell::inline platform::ui {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, OutElastic };
float Eased(Ease ease, float t);

// An animation of something over game time. It ends by itself when its object is destroyed.
class Tween {
 public:
  Tween& SetEase(Ease value) {
    ease = value;
    return *this;
  }
  // -1 repeats for ever; `yoyo` runs every second repeat backwards.
  Tween& SetLoops(int count, bool backAndForth = false) {
    loops = count, yoyo = backAndForth;
    return *this;
  }
  Tween& OnComplete(std::function<void()> call) {
    onComplete = std::move(call);
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay = seconds;
    return *this;
  }
  void Kill() { dead = true; }
  bool Alive() const { return !dead; }

 private:
  friend struct TweenRunner;
  friend Tween& Animate(Node&, float, std::function<void(float)>);
  friend void KillTweens(Node&);
  Ref<Node> owner;
  std::function<void(float)> apply;  // takes the eased progress, 0 to 1
  std::function<void()> onComplete;
  float duration = 1, elapsed = 0, delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  bool yoyo = false, dead = false;
};

// The general form: `apply` gets the eased progress every frame.
Tween& Animate(Node& owner, float seconds, std::function<void(float)> apply);
Tween& ScaleTo(Node& node, Vec2 to, float seconds);
Tween& RotateTo(Node& node, float degrees, float seconds);
Tween& MoveAnchoredTo(Node& node, Vec2 to, float seconds);
Tween& MoveTo(Node& node, Vec2 worldTo, float seconds);
Tween& ColorTo(Graphic& graphic, Color to, float seconds);
// Out and back: a punch grows by `amount` and settles; a shake jitters the position.
Tween& PunchScale(Node& node, float amount, float seconds);
Tween& Shake(Node& node, float strength, float seconds);
Tween& Jump(Node& node, Vec2 to, float height, float seconds);
void KillTweens(Node& node);
// Advances every tween of the current device; the interface calls it each frame.
void RunTweens(Device& device);

}  // namespace flickwell::inline platform::ui
