/*
 * Checks the render scale chosen for a screen size, and that the component hands it to the display
 * a single time, using a fake display that records what it is given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "shell/webgl_screen_fix.h"

namespace flickwell::shell {
namespace {

TEST(WebGLScreenFix, HalvesTheDensityFromThreeThousandPixelsOnEitherSide) {
  // The bound includes 3000 itself and one side is enough: 2999 by 1600 keeps 1, while 1600 by
  // 3000 gets 0.5.
  const struct {
    Vec2 screen;
    float scale;
  } cases[] = {
      {{2999, 1600}, 1}, {{3000, 1600}, 0.5f}, {{1600, 3000}, 0.5f}, {{390, 844}, 1}, {{3840, 2160}, 0.5f},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WebGLScreenFix::ScaleFor(c.screen), c.scale) << c.screen.x << " x " << c.screen.y;
}

class FakeDisplay : public DisplayScale {
 public:
  FakeDisplay(Vec2 pixels, std::vector<float>* set) : pixels(pixels), set(set) {}
  Vec2 ScreenPixels() const override { return pixels; }
  void SetRenderScale(float scale) override { set->push_back(scale); }

 private:
  Vec2 pixels;
  // Belongs to the test, which still reads it after the display has been handed to the device.
  std::vector<float>* set;
};

// A quarter of a second after it starts, and once: the browser's page has settled by then.
TEST(WebGLScreenFix, SetsTheScaleOnceAQuarterOfASecondIn) {
  for (const auto& [screen, scale] : {std::pair{Vec2{3000, 1600}, 0.5f}, std::pair{Vec2{2999, 1600}, 1.f}}) {
    Device device;
    std::vector<float> set;
    DisplayScale::Install(device, std::make_unique<FakeDisplay>(screen, &set));
    WebGLScreenFix* fix = nullptr;
    device.Run([&] { fix = &device.CreateNode("WebGLScreenFix").Add<WebGLScreenFix>(); });
    // Twelve frames are 0.2 seconds, short of the quarter; the 60 after them leave time for a
    // second call to show up. A scale of 1 is set too, not skipped.
    for (int frame = 0; frame < 12; ++frame) device.Step(1.0 / 60);
    EXPECT_TRUE(set.empty()) << "not before a quarter of a second";
    for (int frame = 0; frame < 60; ++frame) device.Step(1.0 / 60);
    EXPECT_EQ(set, std::vector<float>{scale});
    EXPECT_EQ(fix->screenScale, scale);
  }
}

}  // namespace
}  // namespace flickwell::shell
