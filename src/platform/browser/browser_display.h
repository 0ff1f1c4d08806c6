#pragma once

#include "platform/display.h"

namespace flickwell::inline platform {

// The page's screen: its size in device pixels, and the density the canvas is drawn at, which the
// window's drawing follows at its next resize.
class BrowserDisplay : public DisplayScale {
 public:
  Vec2 ScreenPixels() const override;
  void SetRenderScale(float scale) override;
};

}  // namespace flickwell::inline platform
