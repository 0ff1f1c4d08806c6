/*
 * Keeps a list of running animations for each device and moves them on frame by frame. The helpers
 * read a start value, wrap it in a closure and hand that to Animate, which queues a tween;
 * RunTweens then turns the elapsed time into eased progress and calls the closure. Tweens that are
 * done, killed or without an owner are only marked dead during the pass and erased after it.
 */
#include "platform/ui/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace flickwell::inline platform::ui {

namespace {
constexpr float kPi = 3.14159265358979f;
}

struct TweenRunner {
  std::vector<std::unique_ptr<Tween>> tweens;

  void Run(float delta) {
    // A callback may push new tweens and so move the vector's storage, hence the index and the
    // count taken first: new ones wait for the next frame. The reference below stays good because
    // the vector holds pointers.
    size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
      Tween& tween = *tweens[i];
      if (tween.dead) continue;
      // Checked before apply runs, since the closures hold a raw Node pointer. A tween that loses
      // its owner ends without onComplete.
      if (!tween.owner || tween.owner->IsDestroying()) {
        tween.dead = true;
        continue;
      }
      // The frame that uses up the delay does not animate, and the excess is dropped: with 0.01 s
      // left, a 0.016 s frame still leaves elapsed at 0.
      if (tween.delay > 0) {
        tween.delay -= delta;
        continue;
      }
      tween.elapsed += delta;
      float t = tween.duration > 0 ? std::min(1.f, tween.elapsed / tween.duration) : 1;
      tween.apply(Eased(tween.ease, t));
      if (t < 1) continue;
      // With loops at 3, the count goes 3, 2, 1 and the third run falls through to the end below.
      // A negative count is never lowered, so it repeats until killed or orphaned.
      if (tween.loops < 0 || tween.loops > 1) {
        if (tween.loops > 1) tween.loops -= 1;
        tween.elapsed = 0;
        if (tween.yoyo) {
          auto forward = tween.apply;
          tween.apply = [forward](float p) { forward(1 - p); };
        }
        continue;
      }
      tween.dead = true;
      if (tween.onComplete) {
        auto done = tween.onComplete;  // may start new tweens
        done();
      }
    }
    std::erase_if(tweens, [](auto& tween) { return tween->dead; });
  }
};

namespace {
DeviceLocal<TweenRunner> runner;
}

float Eased(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      // Passes the goal and comes back: t = 0.5 gives about 1.09, so apply can get values above 1.
      return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    }
    case Ease::OutElastic:
      // At t = 1 the formula gives about 1.0005, so the ends are returned exactly.
      if (t <= 0 || t >= 1) return t;
      return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
  }
  return t;
}

// The reference is for chaining setters at once; it dangles after the pass that erases the tween.
Tween& Animate(Node& owner, float seconds, std::function<void(float)> apply) {
  auto tween = std::make_unique<Tween>();
  tween->owner = owner.Self();
  tween->duration = seconds;
  tween->apply = std::move(apply);
  Tween& made = *tween;
  runner->tweens.push_back(std::move(tween));
  return made;
}

// The start is read at this call, not when a delay runs out.
Tween& ScaleTo(Node& node, Vec2 to, float seconds) {
  Vec2 from = node.localScale;
  Node* target = &node;
  return Animate(node, seconds, [=](float t) { target->localScale = Lerp(from, to, t); });
}

Tween& RotateTo(Node& node, float degrees, float seconds) {
  float from = node.localRotation;
  Node* target = &node;
  return Animate(node, seconds, [=](float t) { target->localRotation = from + (degrees - from) * t; });
}

Tween& MoveAnchoredTo(Node& node, Vec2 to, float seconds) {
  Vec2 from = node.Box().position;
  Node* target = &node;
  return Animate(node, seconds, [=](float t) { target->SetAnchoredPosition(Lerp(from, to, t)); });
}

Tween& MoveTo(Node& node, Vec2 worldTo, float seconds) {
  Vec2 from = node.WorldPosition();
  Node* target = &node;
  return Animate(node, seconds, [=](float t) { target->SetWorldPosition(Lerp(from, worldTo, t)); });
}

Tween& ColorTo(Graphic& graphic, Color to, float seconds) {
  Color from = graphic.color;
  Ref<Graphic> target = graphic.Self<Graphic>();
  return Animate(graphic.GetNode(), seconds, [=](float t) {
    // The graphic may go before its node does, so it has a check of its own.
    if (Graphic* g = target.Get()) g->color = Lerp(from, to, t);
  });
}

Tween& PunchScale(Node& node, float amount, float seconds) {
  Vec2 base = node.localScale;
  Node* target = &node;
  return Animate(node, seconds,
                 [=](float t) {
                   // An amount of 0.2 gives 1.15 times the base scale at t = 0.5.
                   float swell = std::sin(t * kPi) * (1 - t * 0.5f) * amount;
                   target->localScale = {base.x * (1 + swell), base.y * (1 + swell)};
                 })
      .SetEase(Ease::Linear);
}

Tween& Shake(Node& node, float strength, float seconds) {
  Vec2 base = node.Box().position;
  Node* target = &node;
  return Animate(node, seconds,
                 [=](float t) {
                   // Reaches 0 at t = 1, which puts the node back on its base position.
                   float fade = 1 - t;
                   target->SetAnchoredPosition({base.x + std::sin(t * 60) * strength * fade,
                                                base.y + std::cos(t * 47) * strength * fade * 0.5f});
                 })
      .SetEase(Ease::Linear);
}

Tween& Jump(Node& node, Vec2 to, float height, float seconds) {
  Vec2 from = node.Box().position;
  Node* target = &node;
  return Animate(node, seconds,
                 [=](float t) {
                   Vec2 at = Lerp(from, to, t);
                   at.y -= std::sin(t * kPi) * height;
                   target->SetAnchoredPosition(at);
                 })
      .SetEase(Ease::Linear);
}

// The node keeps whatever values the last apply gave it.
void KillTweens(Node& node) {
  for (auto& tween : runner->tweens)
    if (tween->owner == &node) tween->Kill();
}

// The list is the current device's but the time step is the argument's, so both must be the same
// device.
void RunTweens(Device& device) { runner->Run(device.DeltaTime()); }

}  // namespace flickwell::inline platform::ui
