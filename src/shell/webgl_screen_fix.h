#pragma once

#include "platform/geometry.h"
#include "platform/scene.h"

namespace flickwell::shell {

// On a very large screen the browser would draw millions of pixels a frame: a quarter of a second after
// the start, a screen of 3000 pixels or more on a side is rendered at half its density.
class WebGLScreenFix : public Component {
 public:
  static constexpr float kLargeSide = 3000;  // device pixels
  static constexpr float kStartDelay = 0.25f;
  float screenScale = 1;

  // The share of the screen's density to render at: 0.5 from kLargeSide on either side, else 1.
  static float ScaleFor(Vec2 screenPixels);

 protected:
  void Begin() override;

 private:
  void Apply();
};

}  // namespace flickwell::shell
