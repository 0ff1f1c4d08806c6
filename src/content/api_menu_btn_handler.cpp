/*
 * Counts quick taps once a frame from the flag that OnClick sets, so two clicks within one frame
 * count as one.
 */
#include "content/api_menu_btn_handler.h"

namespace flickwell::content {

void APIMenuBtnHandler::CheckAPIMenuButton() {
  const float now = static_cast<float>(GetDevice().Time());
  if (pressed) {
    pressed = false;
    lastTapTime = now;
    clickCount += 1;
    if (clickCount >= targetClicks) {
      onTapClick.Invoke();
      clickCount = 0;
    }
  }
  if (now - lastTapTime > tapSpeed) clickCount = 0;
}

}  // namespace flickwell::content
