#pragma once

#include <functional>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace flickwell::inline platform::ui {

// A list of calls that a control makes: `button.onClick.Add(...)`. Calls added while it runs wait
// for the next time.
template <class... Args>
class Action {
 public:
  void Add(std::function<void(Args...)> call) { calls.push_back(std::move(call)); }
  void Clear() { calls.clear(); }
  void Invoke(Args... args) const {
    auto snapshot = calls;
    for (auto& call : snapshot) call(args...);
  }
  bool Empty() const { return calls.empty(); }

 private:
  std::vector<std::function<void(Args...)>> calls;
};

// Something a player presses: it tints its target graphic for its state.
class Selectable : public Component, public PointerHandler {
 public:
  Ref<Graphic> target;
  Color normalTint{1, 1, 1, 1};
  Color pressedTint{0.82f, 0.82f, 0.82f, 1};
  Color disabledTint{0.62f, 0.62f, 0.62f, 0.55f};
  // Pressed elements sink a little, as a physical button does.
  float pressedScale = 0.96f;

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value);
  bool IsPressed() const { return pressed; }
  // Takes no press that begins within `seconds` from now: a control that has just come up, or come on,
  // under a finger that was on its way to something else.
  void SettleFor(float seconds);

  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  bool WantsPress() const override { return interactable; }

 protected:
  void Begin() override;
  void Hidden() override;
  void ApplyState();
  // The press that ends now began while the control was settling; true once, then it is forgotten.
  bool TakeEarlyPress();

 private:
  double settlesAt = 0;  // real time
  bool earlyPress = false;
  bool interactable = true;
  bool pressed = false;
  Color baseColor{1, 1, 1, 1};
  bool baseKnown = false;
};

class Button : public Selectable {
 public:
  Action<> onClick;
  void OnClick(const PointerEventData&) override;
  // What a press and release on the button does, for code and bots alike.
  void Press();
};

// A check box: `mark` shows while it is on.
class Toggle : public Selectable {
 public:
  Ref<Node> mark;
  Action<bool> onValueChanged;
  bool IsOn() const { return on; }
  // Changes the state; `notify` false changes it without calling the listeners.
  void SetIsOn(bool value, bool notify = true);
  void OnClick(const PointerEventData&) override;

 protected:
  void Begin() override;

 private:
  bool on = false;
};

// A value between two ends, dragged along the element's width.
class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Ref<Node> fill;    // stretched from the left to the value
  Ref<Node> handle;  // moved to the value
  Action<float> onValueChanged;

  float Value() const { return value; }
  void SetValue(float value, bool notify = true);
  float Normalised() const;

  bool WantsDrag() const override { return Interactable(); }
  void OnPointerDown(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;

 protected:
  void Begin() override { Place(); }

 private:
  void FromPointer(Vec2 point);
  void Place();
  float value = 0;
};

}  // namespace flickwell::inline platform::ui
