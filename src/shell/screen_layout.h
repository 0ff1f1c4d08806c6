#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/world.h"

// Components that fit the interface to the screen's shape. Each blends its values between a tall
// phone (width / height = 9/19) and a wider screen by the aspect factor below.
//
// Their anchored heights are measured upwards, as the screens' designs give them; the interface's
// boxes measure downwards, so they are negated where they are written.
namespace flickwell::shell {

inline constexpr float kTallScreenRatio = 0.4736842f;  // 9/19: width / height

// The output's width / height: the interface's, or a portrait phone's on a device without one.
float ScreenRatio(Device& device);
// 0 at the biggest ratio, 1 at the smallest, growing on both sides beyond them. Equal ratios leave
// nothing to blend and give 0.
float AspectFactor(float ratio, float biggestRatio, float smallestRatio);

// Places a list of objects anew every frame: each gets its own scale and anchored height.
class ScreenAdjuster : public Component {
 public:
  float smallestScreenRatio = kTallScreenRatio;
  float biggestScreenRatio = 0.6f;
  std::vector<Ref<Node>> ObjToAdjustList;
  // One entry per object, by index; objects beyond the shortest list are left alone.
  std::vector<float> maxStatsPosYList, minStatsPosYList;
  std::vector<float> maxStatsScaleList, minStatsScaleList;

 protected:
  void Frame() override;
};

// Places the character selection screen's elements once, the first time the screen is shown.
class SelectCharacterScreenElmntsAdj : public Component {
 public:
  // Values at the biggest and the smallest ratio.
  struct Range {
    float max, min;
  };

  float smallestScreenRatio = kTallScreenRatio;
  float biggestScreenRatio = 0.75f;
  Ref<Node> numOfRoundsImgT, headerTxtT, fightButtonT, selectedTypeT, gridT, pointsT, pointsCalcExplanBtnT,
      pointsCalcPopupT;
  // Those that grow towards the tall screen (max + k x span), anchored heights unless named a scale.
  Range numOfRoundsImgY{-695, -278};
  Range headerTxtY{-865, -660};
  Range headerTxtScale{0.68f, 1};
  // Those that shrink towards it (max - k x span).
  Range fightButtonY{679, 256};
  Range selectedTypeY{-531, -733};
  Range gridY{250, 226};
  Range pointsY{-204, -396};  // the points and their explanation button alike
  Range pointsCalcPopupY{194, 0};

  float scrRatio = 0;
  bool isReposed = false;

 protected:
  void Shown() override;
};

// Fits the orthographic camera on its object to the screen when it wakes, and works out the view's
// size and its corner, edge and centre points.
class LeaderboardScreenAdj : public Component {
 public:
  enum class Constraint { Landscape = 0, Portrait = 1 };

  static inline LiveInstance<LeaderboardScreenAdj> Instance;

  Ref<Camera> camera;
  // World units across the constrained side: the height for Portrait, the width for Landscape.
  float UnitsSize = 1;
  Constraint constraint = Constraint::Portrait;

  // World units; the points lie in the view's plane, so they carry no depth.
  float Width = 0, Height = 0;
  Vec2 BottomLeft, BottomCenter, BottomRight;
  Vec2 MiddleLeft, MiddleCenter, MiddleRight;
  Vec2 TopLeft, TopCenter, TopRight;

 protected:
  void Wake() override;

 private:
  void ComputeResolution();
};

}  // namespace flickwell::shell
