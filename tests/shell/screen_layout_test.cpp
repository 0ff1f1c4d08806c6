/*
 * Drives the shell's layout, anchor and animation components on a simulated device and reads back
 * the boxes, scales and rotations they produce. The fixture's tests build objects inside
 * device.Run, set a component's fields while its object is hidden, show it, and then either check
 * at once or step frames first. Two sign conventions meet here: the components take heights
 * measured upwards, while Box() holds them downwards from the top, so an expected y is often the
 * negated field value. Waiting times are given in frames of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/interface.h"
#include "shell/ignore_ui_raycast_when_inactive.h"
#include "shell/loader_rotation.h"
#include "shell/rect_transform_extensions.h"
#include "shell/screen_layout.h"
#include "shell/sub_menu_button_mover.h"
#include "shell/ui_anim_controller.h"

namespace flickwell::shell {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;

// A device with a headless interface whose output size each test picks. Components are added to
// hidden objects and the objects then shown, as a scene wakes them once it is built.
class ScreenLayoutTest : public ::testing::Test {
 protected:
  ScreenLayoutTest() : interface(std::make_unique<ui::Interface>(device, nullptr, nullptr, nullptr)) {}
  Node& Element(const char* name, Node* parent = nullptr) {
    Node& node = device.CreateNode(name, parent);
    node.Hide();
    return node;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) device.Step(kFrameSeconds);
  }

  Device device;
  std::unique_ptr<ui::Interface> interface;
};

TEST(AspectFactor, IsZeroAtTheBiggestRatioOneAtTheSmallestAndGrowsBeyondBoth) {
  // The factors fit |biggest - ratio| / (biggest - smallest). For 1080 by 1920 the ratio is
  // 0.5625; with a tall ratio of about 0.4737 that gives 0.1875 / 0.2763 = 0.6786. Equal ends
  // would divide by zero, and the last case expects 0 for them.
  const struct {
    float ratio, biggest, smallest, k;
  } cases[] = {
      {0.6f, 0.6f, kTallScreenRatio, 0},
      {kTallScreenRatio, 0.6f, kTallScreenRatio, 1},
      {1080.f / 1920, 0.75f, kTallScreenRatio, 0.6786f},
      {0.4f, 0.75f, kTallScreenRatio, 1.2667f},  // taller than the tall phone
      {0.8f, 0.75f, kTallScreenRatio, 0.1810f},  // wider than the wide one: still positive
      {0.5f, 0.6f, 0.6f, 0},                     // nothing to blend between
  };
  for (const auto& c : cases)
    EXPECT_NEAR(AspectFactor(c.ratio, c.biggest, c.smallest), c.k, 1e-4f)
        << c.ratio << " in " << c.smallest << ".." << c.biggest;
}

// Expected values are the max plus |max - min| times the aspect factor. At 600 by 1000 the factor
// is 0, giving scale 0.8 and y 120; at 900 by 1900 it is 1, giving 0.8 + 0.2 = 1.0 and 120 + 80 =
// 200. The scale's max is below its min, so the span has to count as positive.
TEST_F(ScreenLayoutTest, ScreenAdjusterGivesMaxValuesAtTheWideRatioAndMaxPlusSpanAtTheTallOne) {
  Node* stats = nullptr;
  Node* untouched = nullptr;
  device.Run([&] {
    Node& screen = Element("screen");
    stats = &device.CreateNode("stats", &screen);
    untouched = &device.CreateNode("untouched", &screen);
    auto& adjuster = screen.Add<ScreenAdjuster>();
    adjuster.ObjToAdjustList = {stats->Self(), untouched->Self()};
    // Values pair with objects by index, and these lists hold one entry for two objects, so the
    // second has none.
    adjuster.maxStatsPosYList = {120};
    adjuster.minStatsPosYList = {40};
    adjuster.maxStatsScaleList = {0.8f};
    adjuster.minStatsScaleList = {1};
    stats->SetAnchoredPosition({7, 0});
    screen.Show();
  });
  const struct {
    int width, height;
    float scale, y;
  } screens[] = {{600, 1000, 0.8f, 120}, {900, 1900, 1.0f, 200}};
  for (const auto& s : screens) {
    interface->SetOutputSize(s.width, s.height);
    Frames(1);
    EXPECT_NEAR(stats->localScale.x, s.scale, 1e-5f) << s.width << "x" << s.height;
    EXPECT_NEAR(stats->localScale.y, s.scale, 1e-5f) << s.width << "x" << s.height;
    EXPECT_NEAR(stats->Box().position.y, -s.y, 1e-3f) << "measured upwards, written downwards";
    EXPECT_EQ(stats->Box().position.x, 7) << "x is kept";
  }
  EXPECT_EQ(untouched->localScale, (Vec2{1, 1})) << "an object without values is left alone";
}

// The blend starts at ratio 0.75. At 1080 by 1920 the factor is 0.6786, so the button sits at 679
// - 0.6786 * (679 - 256) = about 392 and the header scales to 0.68 + 0.6786 * 0.32 = about 0.897.
TEST_F(ScreenLayoutTest, CharacterScreenPlacesItsElementsOnceForItsRatio) {
  const struct {
    int width, height;
    float fightButtonY, headerScale;
  } screens[] = {{750, 1000, 679, 0.68f}, {900, 1900, 256, 1.0f}, {1080, 1920, 679 - 0.6786f * 423, 0.897f}};
  for (const auto& s : screens) {
    // A fresh device and interface shadow the fixture's own, since a placed screen keeps its first
    // layout and each ratio needs a new one.
    Device device;
    ui::Interface interface(device, nullptr, nullptr, nullptr);
    interface.SetOutputSize(s.width, s.height);
    LogCapture log;
    device.Run([&] {
      Node& screen = device.CreateNode("screen");
      screen.Hide();
      Node& fight = device.CreateNode("fight", &screen);
      Node& header = device.CreateNode("header", &screen);
      auto& adjuster = screen.Add<SelectCharacterScreenElmntsAdj>();
      adjuster.fightButtonT = fight.Self();
      adjuster.headerTxtT = header.Self();
      screen.Show();
      EXPECT_NEAR(fight.Box().position.y, -s.fightButtonY, 0.05f) << s.width << "x" << s.height;
      EXPECT_NEAR(header.localScale.x, s.headerScale, 1e-3f) << s.width << "x" << s.height;
      EXPECT_NEAR(adjuster.scrRatio, static_cast<float>(s.width) / s.height, 1e-6f);

      // Shown again on another screen, it stays as it was placed.
      fight.SetAnchoredPosition({0, 5});
      interface.SetOutputSize(400, 400);
      // Switching the component off and on enables it a second time. At 400 by 400 the ratio is 1,
      // so another placement would move the button away from 5.
      adjuster.SetEnabled(false);
      adjuster.SetEnabled(true);
      EXPECT_EQ(fight.Box().position.y, 5);
      EXPECT_TRUE(adjuster.isReposed);
    });
    auto lines = log.Messages(LogLevel::Info, device.Name());
    // Two lines in all, although the component was enabled twice: the second time must log
    // nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("scrRatio: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("k: ", 0), 0u) << lines[1];
  }
}

// UnitsSize fixes the width in landscape and the height in portrait; the other side follows from
// the 2:1 output. Landscape gives 10 wide and 5 high, portrait 20 wide and 10 high, and the
// orthographic size is half the height: 2.5 and 5.
TEST_F(ScreenLayoutTest, LeaderboardCameraFitsItsConstrainedSide) {
  interface->SetOutputSize(800, 400);  // 2:1
  LogCapture quiet;
  const struct {
    LeaderboardScreenAdj::Constraint constraint;
    float size, width, height;
  } cases[] = {{LeaderboardScreenAdj::Constraint::Landscape, 2.5f, 10, 5},
               {LeaderboardScreenAdj::Constraint::Portrait, 5, 20, 10}};
  device.Run([&] {
    for (const auto& c : cases) {
      Node& node = Element("leaderboard camera");
      node.localPosition = {1, 2};
      Camera& camera = node.Add<Camera>();
      auto& fit = node.Add<LeaderboardScreenAdj>();
      fit.UnitsSize = 10;
      fit.constraint = c.constraint;
      node.Show();
      EXPECT_EQ(LeaderboardScreenAdj::Instance.Get(), &fit) << "the newest one is the instance";
      EXPECT_FLOAT_EQ(camera.orthographicSize, c.size);
      EXPECT_FLOAT_EQ(fit.Height, c.height);
      EXPECT_FLOAT_EQ(fit.Width, c.width);
      EXPECT_EQ(fit.BottomLeft, (Vec2{1 - c.width / 2, 2 - c.height / 2}));
      EXPECT_EQ(fit.MiddleCenter, (Vec2{1, 2}));
      EXPECT_EQ(fit.TopRight, (Vec2{1 + c.width / 2, 2 + c.height / 2}));
    }
  });
}

// An upward anchor y becomes 1 - y in the box, and the ends of a vertical span swap so that min
// stays the smaller. HorStretchBottom, y 0 to 0 upwards, is 1 to 1 in the box, while
// VertStretchLeft still reads 0 to 1.
TEST(RectTransformExtensions, AnchorPresetsTurnTheDesignsUpwardAnchorsIntoDownwardBoxes) {
  Device device;
  device.Run([&] {
    Node& rect = device.CreateNode("rect");
    const struct {
      AnchorPresets preset;
      Vec2 boxMin, boxMax;  // the interface's terms, measured down from the top left
    } cases[] = {
        {AnchorPresets::TopLeft, {0, 0}, {0, 0}},           {AnchorPresets::BottonCenter, {0.5f, 1}, {0.5f, 1}},
        {AnchorPresets::MiddleRight, {1, 0.5f}, {1, 0.5f}}, {AnchorPresets::HorStretchTop, {0, 0}, {1, 0}},
        {AnchorPresets::HorStretchBottom, {0, 1}, {1, 1}},  {AnchorPresets::VertStretchLeft, {0, 0}, {0, 1}},
        {AnchorPresets::StretchAll, {0, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
      RectTransformExtensions::SetAnchor(rect, c.preset, 12, 30);
      EXPECT_EQ(rect.Box().anchorMin, c.boxMin) << static_cast<int>(c.preset);
      EXPECT_EQ(rect.Box().anchorMax, c.boxMax) << static_cast<int>(c.preset);
      EXPECT_EQ(rect.Box().position, (Vec2{12, -30})) << "30 up is -30 in the box";
    }
    for (int preset = 0; preset <= 16; ++preset) {
      // BottomStretch leaves the anchors as they were, so reading the type back would report the
      // preset set before it.
      if (preset == static_cast<int>(AnchorPresets::BottomStretch)) continue;
      RectTransformExtensions::SetAnchor(rect, static_cast<AnchorPresets>(preset));
      EXPECT_EQ(static_cast<int>(RectTransformExtensions::GetAnchorType(rect)), preset);
    }

    RectTransformExtensions::SetAnchor(rect, AnchorPresets::TopRight);
    RectTransformExtensions::SetAnchor(rect, AnchorPresets::BottomStretch, -4, 9);
    EXPECT_EQ(rect.Box().anchorMin, (Vec2{1, 0})) << "BottomStretch only moves the element";
    EXPECT_EQ(rect.Box().position, (Vec2{-4, -9}));

    // Anchors that match no preset are reported as MiddleCenter, so that answer alone does not
    // prove a centred element.
    RectTransformExtensions::SetAnchors(rect, {0.2f, 0.2f}, {0.8f, 0.8f});
    EXPECT_EQ(RectTransformExtensions::GetAnchorType(rect), AnchorPresets::MiddleCenter);
    RectTransformExtensions::SetAnchors(rect, {0.5f, 1.000001f}, {0.5f, 1});
    EXPECT_EQ(RectTransformExtensions::GetAnchorType(rect), AnchorPresets::TopCenter) << "near enough matches";
  });
}

TEST(RectTransformExtensions, PivotPresetsMeasureUpwards) {
  Device device;
  device.Run([&] {
    Node& rect = device.CreateNode("rect");
    const struct {
      PivotPresets preset;
      Vec2 boxPivot;
    } cases[] = {{PivotPresets::TopLeft, {0, 0}},
                 {PivotPresets::BottomCenter, {0.5f, 1}},
                 {PivotPresets::MiddleRight, {1, 0.5f}}};
    for (const auto& c : cases) {
      RectTransformExtensions::SetPivot(rect, c.preset);
      EXPECT_EQ(rect.Box().pivot, c.boxPivot) << static_cast<int>(c.preset);
    }
    // The expected pivot is what the loop's last case, MiddleRight, left behind, so a new last
    // case would change it.
    RectTransformExtensions::SetPivot(rect, static_cast<PivotPresets>(9));
    EXPECT_EQ(rect.Box().pivot, (Vec2{1, 0.5f})) << "an unknown preset changes nothing";
  });
}

TEST_F(ScreenLayoutTest, PopupGrowsAfterItsDelayAndHidingShrinksItToNothing) {
  Node* panel = nullptr;
  device.Run([&] {
    panel = &Element("chat box");
    auto& anim = panel->Add<UIAnimController>();
    anim.popupDelay = 0.2f;
    panel->Show();
  });
  // The 0.2 second delay lasts 12 frames. Six frames (0.1 s) fall inside it, 14 (0.23 s) land in
  // the growth, and 44 (0.73 s) are past its end.
  Frames(6);
  EXPECT_EQ(panel->localScale, (Vec2{1, 1})) << "untouched during the delay";
  Frames(8);
  EXPECT_LT(panel->localScale.x, 1);
  EXPECT_GE(panel->localScale.x, 0.35f);
  Frames(30);
  EXPECT_FLOAT_EQ(panel->localScale.x, 1);

  device.Run([&] {
    // With no delay the popup starts at once. The shrink has to win over it: a popup still running
    // would bring the scale back to 1.
    panel->Get<UIAnimController>()->popupDelay = 0;
    panel->Hide();
    panel->Show();                                      // a popup on its way ...
    panel->Get<UIAnimController>()->SetEnabled(false);  // ... is stopped by disabling
  });
  Frames(40);
  EXPECT_EQ(panel->localScale, (Vec2{0, 0}));
}

// Up is a smaller y in the box, so the coin's rise of 50 units runs from 100 to 50 and its highest
// point is a minimum. The 70 frames cover about 1.17 seconds, past the one-second jump.
TEST_F(ScreenLayoutTest, JumpHopsUpOnWholeUnitsAndPunchEndsWhereItStarted) {
  Node* coin = nullptr;
  Node* badge = nullptr;
  device.Run([&] {
    coin = &Element("coin");
    coin->SetAnchoredPosition({10, 100});
    auto& jump = coin->Add<UIAnimController>();
    jump.thisAnimStyle = UIAnimController::AnimationStyle::JumpAnim;
    jump.jumpDuration = 1;
    badge = &Element("badge");
    badge->Add<UIAnimController>().thisAnimStyle = UIAnimController::AnimationStyle::PunchAnim;
    coin->Show();
    badge->Show();
  });
  // Both extremes are sampled frame by frame, because the resting values at the end tell nothing
  // of the hops or the punch.
  float highest = 100, biggest = 1;
  for (int frame = 0; frame < 70; ++frame) {
    Frames(1);
    Vec2 at = coin->Box().position;
    EXPECT_EQ(at.y, std::round(at.y)) << "snapped, frame " << frame;
    highest = std::min(highest, at.y);
    biggest = std::max(biggest, badge->localScale.x);
  }
  EXPECT_EQ(coin->Box().position, (Vec2{10, 50})) << "50 units up";
  EXPECT_LT(highest, 50 - 40) << "each hop rises about 50 units above its line";
  EXPECT_GT(biggest, 1.2f);
  EXPECT_FLOAT_EQ(badge->localScale.x, 1);
}

// Twelve frames (0.2 s) into the slide the button is still on its way; after 32 (0.53 s) it has
// arrived.
TEST_F(ScreenLayoutTest, SubMenuButtonSlidesBetweenItsPlaces) {
  Node* button = nullptr;
  device.Run([&] {
    button = &Element("button");
    auto& mover = button->Add<SubMenuButtonMover>();
    mover.SubMenuViewUIPos = {0, 120};
    mover.SubMenuHideUIPos = {0, -40};
    button->Show();
  });
  Frames(1);
  device.Run([&] { button->Get<SubMenuButtonMover>()->ShowHideSubMenu(true); });
  Frames(12);
  EXPECT_GT(button->Box().position.y, -120);
  Frames(20);
  EXPECT_EQ(button->Box().position, (Vec2{0, -120}));
  device.Run([&] { button->Get<SubMenuButtonMover>()->ShowHideSubMenu(false); });
  Frames(30);
  EXPECT_EQ(button->Box().position, (Vec2{0, 40}));
}

TEST_F(ScreenLayoutTest, LoaderTurnsPerPhysicsStepAndTheFilterFollowsVisibility) {
  Node* spinner = nullptr;
  device.Run([&] {
    Node& popup = Element("popup");
    spinner = &device.CreateNode("spinner", &popup);
    spinner->Add<LoaderRotation>().speed = -3;
    spinner->Add<IgnoreUiRaycastWhenInactive>();
    popup.Show();
  });
  Frames(1);
  // Only the difference counts, as the first frame may have turned the spinner already. Six steps
  // at a speed of -3 give 6 * -3 = -18.
  float before = spinner->localRotation;
  Frames(3);  // six physics steps
  EXPECT_FLOAT_EQ(spinner->localRotation - before, -18);

  auto* filter = spinner->Get<IgnoreUiRaycastWhenInactive>();
  EXPECT_TRUE(filter->AcceptsPointer({0, 0}, nullptr));
  // Only the parent is hidden and the spinner's own switch stays on, so the filter has to notice a
  // change higher up.
  device.Run([&] { spinner->Parent()->Hide(); });
  EXPECT_FALSE(filter->AcceptsPointer({0, 0}, nullptr));
}

}  // namespace
}  // namespace flickwell::shell
