#pragma once

#include <memory>

#include "platform/geometry.h"
#include "platform/scene.h"

namespace flickwell::inline platform {

// The screen the game is shown on, where the platform lets the game choose how finely it renders: a
// browser draws the page at the screen's density, which the game may lower. Elsewhere there is none, and
// the game renders at the window's full resolution.
class DisplayScale {
 public:
  virtual ~DisplayScale() = default;
  // The screen's size in device pixels.
  virtual Vec2 ScreenPixels() const = 0;
  // Renders at this share of the screen's own density: 1 full, 0.5 half as many pixels each way.
  virtual void SetRenderScale(float scale) = 0;

  // The current device's, or null where the platform offers none.
  static DisplayScale* Current();
  static void Install(Device& device, std::unique_ptr<DisplayScale> display);
};

}  // namespace flickwell::inline platform
