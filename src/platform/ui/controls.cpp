/*
 * Turns pointer events into the state and look of buttons, toggles and sliders. Selectable keeps
 * the pressed and interactable flags and shows them through ApplyState. Button and Toggle act on
 * the click, whereas Slider follows the pointer from the press onwards. A press within the time
 * set by SettleFor is noted as early, and the click after it uses up that note and does nothing.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

namespace flickwell::inline platform::ui {

void Selectable::Begin() {
  if (!target) {
    if (auto* own = GetNode().Get<Graphic>()) target = own->Self<Graphic>();
  }
  ApplyState();
}

void Selectable::Hidden() {
  // Without this, an element hidden during a press could come back still looking pressed.
  pressed = false;
  ApplyState();
}

void Selectable::SetInteractable(bool value) {
  if (interactable == value) return;
  interactable = value;
  if (!value) pressed = false;
  ApplyState();
}

void Selectable::SettleFor(float seconds) { settlesAt = GetDevice().RealTime() + seconds; }

bool Selectable::TakeEarlyPress() {
  const bool early = earlyPress;
  // Cleared on reading, so an early press cancels one click and no more.
  earlyPress = false;
  return early;
}

void Selectable::OnPointerDown(const PointerEventData&) {
  earlyPress = GetDevice().RealTime() < settlesAt;
  if (!interactable) return;
  pressed = true;
  ApplyState();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pressed = false;
  ApplyState();
}

void Selectable::ApplyState() {
  Graphic* graphic = target.Get();
  if (!graphic) return;
  // The target's own colour is the base; the state's tint multiplies it.
  if (!baseKnown) {
    // Read only once: afterwards the graphic holds a tinted colour, and a tint of 0.5 applied
    // again would give 0.25.
    baseColor = graphic->color;
    baseKnown = true;
  }
  const Color& tint = !interactable ? disabledTint : pressed ? pressedTint : normalTint;
  graphic->color = baseColor * tint;
  float scale = pressed ? pressedScale : 1;
  GetNode().localScale = {scale, scale};
}

void Button::OnClick(const PointerEventData&) {
  if (TakeEarlyPress()) return;
  if (Interactable() && IsActive()) onClick.Invoke();
}

void Button::Press() {
  // Drops any early note first, so that a press made from code is not swallowed.
  TakeEarlyPress();
  OnClick({});
}

void Toggle::Begin() {
  Selectable::Begin();
  if (Node* shown = mark.Get()) shown->SetActive(on);
}

void Toggle::SetIsOn(bool value, bool notify) {
  // An unchanged value notifies nobody, so a listener may set the same value again without a loop.
  if (on == value) return;
  on = value;
  if (Node* shown = mark.Get()) shown->SetActive(on);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnClick(const PointerEventData&) {
  if (TakeEarlyPress()) return;
  if (Interactable() && IsActive()) SetIsOn(!on);
}

float Slider::Normalised() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0; }

void Slider::SetValue(float newValue, bool notify) {
  // std::clamp needs its bounds in order, and minValue may be the larger.
  newValue = std::clamp(newValue, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) newValue = std::round(newValue);
  if (newValue == value) {
    // The limits may have changed although the value has not, which moves the handle.
    Place();
    return;
  }
  value = newValue;
  Place();
  if (notify) onValueChanged.Invoke(value);
}

void Slider::Place() {
  float t = Normalised();
  if (Node* bar = fill.Get()) {
    RectBox box = bar->Box();
    box.anchorMin = {0, 0};
    // A value of 25 between 0 and 100 ends the bar at 0.25 of its parent's width.
    box.anchorMax = {t, 1};
    box.size = {0, 0};
    box.position = {};
    bar->SetBox(box);
  }
  if (Node* knob = handle.Get()) {
    RectBox box = knob->Box();
    box.anchorMin = {t, 0.5f};
    box.anchorMax = {t, 0.5f};
    box.position = {};
    knob->SetBox(box);
  }
}

void Slider::FromPointer(Vec2 point) {
  const Rect& area = GetNode().LaidOutRect();
  // A rectangle without width would mean a division by zero below.
  if (area.width <= 0) return;
  // With the area at x 100 and 200 wide, a pointer at 150 gives 0.25; on a range of 0 to 10 that
  // is 2.5, or 3 in whole numbers. Beyond the ends it stays at 0 or 1.
  float t = std::clamp((point.x - area.x) / area.width, 0.f, 1.f);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (Interactable()) FromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
  if (Interactable()) FromPointer(data.position);
}

}  // namespace flickwell::inline platform::ui
