/*
 * Checks two parts of the quiz view's layout: the scale factor computed from the screen's shape,
 * and the presets applied when the orientation changes. The first test calls a plain function. The
 * second drives a component on an in-memory device, whose grid and question box are made in SetUp
 * and read back after each request. The component remembers the orientation it last applied, so
 * the order of the requests within a test matters.
 */
#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/ui/layout.h"
#include "quiz/check_webgl_quiz_ui.h"

namespace flickwell::quiz {
namespace {

TEST(QuizLayouts, ScalesByTheScreensShapeWithoutBounds) {
  // The expected values fit 1 + 0.2 * |t - 1|, where t says how far the ratio lies on the way from
  // 0.4736842 to 0.6. For 9x16 t is 0.703, giving 1.059; for 16x9 it is 10.32, giving about 2.865.
  // Ratios outside the two ends are therefore not clamped.
  const struct {
    float width, height, scale;
  } cases[] = {{9, 19, 1.2f}, {3, 5, 1.0f}, {9, 16, 1.0594f}, {16, 9, 1.0f + 2 * 9.3f / 10}};
  for (const auto& c : cases)
    EXPECT_NEAR(QuizViewScale(c.width / c.height, 0.4736842f, 0.6f, 1.0f, 0.8f), c.scale, 0.02f)
        << c.width << "x" << c.height;
}

class Presets : public ::testing::Test {
 protected:
  void SetUp() override {
    device.Run([&] {
      Node& panel = device.CreateNode("Quiz");
      layouts = &panel.Add<CheckWebGLQuizUI>();
      answers = &device.CreateNode("Answers", &panel).Add<ui::GridLayout>();
      layouts->answersGridHolder = answers->Self<ui::GridLayout>();
      box = &device.CreateNode("QuestionBox", &panel);
      layouts->questionTextBoxHolder = box->Self();
    });
  }
  static WebGLQuizScreenUIData Preset(webGLScreenOrientationTypes orientation, int columns, float boxHeight) {
    WebGLQuizScreenUIData preset;
    preset.orientationType = orientation;
    preset.questionTxtboxWidthHeight = {300, boxHeight};
    preset.answersGridDetails.cellSize = {150, 60};
    preset.answersGridDetails.gridConstraintCount = columns;
    return preset;
  }
  // Owns the nodes that the three pointers below refer to.
  Device device;
  CheckWebGLQuizUI* layouts = nullptr;
  ui::GridLayout* answers = nullptr;
  Node* box = nullptr;
};

TEST_F(Presets, AnOrientationIsAppliedOnceAndAMissingPresetChangesNothing) {
  device.Run([&] {
    layouts->quizScreenSetting = {Preset(webGLScreenOrientationTypes::Portrait, 1, 84)};
    layouts->AutoCheckDeviceOrientationForQuizView("Portrait");
    EXPECT_EQ(answers->fixedCount, 1);
    EXPECT_EQ(box->Box().size, (Vec2{300, 84}));
    // A second request for the same orientation leaves what has changed since.
    answers->fixedCount = 3;
    layouts->AutoCheckDeviceOrientationForQuizView("Portrait");
    EXPECT_EQ(answers->fixedCount, 3);
    layouts->AutoCheckDeviceOrientationForQuizView("sideways");
    EXPECT_EQ(layouts->currentWebGLQuizOrientation, webGLScreenOrientationTypes::Portrait);

    // No Landscape preset exists yet: the new orientation is recorded, but the grid and the box
    // keep their values.
    layouts->AutoCheckDeviceOrientationForQuizView("Landscape");
    EXPECT_EQ(layouts->currentWebGLQuizOrientation, webGLScreenOrientationTypes::Landscape);
    EXPECT_EQ(answers->fixedCount, 3);
    EXPECT_EQ(box->Box().size, (Vec2{300, 84}));

    layouts->quizScreenSetting.push_back(Preset(webGLScreenOrientationTypes::Landscape, 2, 104));
    // Landscape is already the current orientation, so asking for it again would be ignored. Going
    // through Portrait first makes the new preset count.
    layouts->AutoCheckDeviceOrientationForQuizView("Portrait");
    layouts->AutoCheckDeviceOrientationForQuizView("Landscape");
    EXPECT_EQ(answers->fixedCount, 2);
    EXPECT_EQ(box->Box().size, (Vec2{300, 104}));
  });
}

}  // namespace
}  // namespace flickwell::quiz
