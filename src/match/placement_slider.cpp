/*
 * Hands a press or release to the base slider first, then raises the drag state while the slider
 * is active and interactable.
 */
#include "match/placement_slider.h"

namespace flickwell::match {

void PlacementSlider::OnPointerDown(const ui::PointerEventData& event) {
  ui::Slider::OnPointerDown(event);
  if (IsActive() && Interactable()) DraggingAtHome.Raise(SliderState::DRAGGING);
}

void PlacementSlider::OnPointerUp(const ui::PointerEventData& event) {
  ui::Slider::OnPointerUp(event);
  if (IsActive() && Interactable()) DraggingAtHome.Raise(SliderState::IDLE);
}

}  // namespace flickwell::match
