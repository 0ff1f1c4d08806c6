#pragma once

#include "platform/scene.h"
#include "platform/ui/controls.h"

namespace flickwell::match {

enum class SliderState { DRAGGING = 0, IDLE = 1 };

// A placement slider under the board: it tells the striker when the player takes and lets go of it.
// One set right to left shows world x mirrored, for the player who sees the board turned round.
class PlacementSlider : public ui::Slider {
 public:
  static inline const Event<SliderState> DraggingAtHome;
  bool rightToLeft = false;

  // The striker's x as the slider's value, and back.
  void SetSlider(float xVal) { SetValue(rightToLeft ? -xVal : xVal, false); }
  float StrikerX(float value) const { return rightToLeft ? -value : value; }

  void OnPointerDown(const ui::PointerEventData& event) override;
  void OnPointerUp(const ui::PointerEventData& event) override;
};

}  // namespace flickwell::match
