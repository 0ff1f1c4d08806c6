#include "shell/webgl_screen_fix.h"

#include "platform/display.h"
#include "platform/log.h"

namespace flickwell::shell {

float WebGLScreenFix::ScaleFor(Vec2 screenPixels) {
  return screenPixels.x >= kLargeSide || screenPixels.y >= kLargeSide ? 0.5f : 1.f;
}

void WebGLScreenFix::Begin() {
  Invoke([this] { Apply(); }, kStartDelay);
}

void WebGLScreenFix::Apply() {
  // Only a platform that lets the game choose its density has a screen to measure.
  DisplayScale* display = DisplayScale::Current();
  if (!display) return;
  const Vec2 screen = display->ScreenPixels();
  screenScale = ScaleFor(screen);
  Log::Info("the screen has {} x {} pixels: rendering at {} of its density", screen.x, screen.y, screenScale);
  display->SetRenderScale(screenScale);
}

}  // namespace flickwell::shell
