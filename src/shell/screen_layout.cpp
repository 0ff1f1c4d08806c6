/*
 * Turns the screen's width / height into a factor k and blends pairs of designed values by it.
 * ScreenAdjuster does so every frame, SelectCharacterScreenElmntsAdj once behind its isReposed
 * flag, and both write through the same two setters, which skip nodes that are gone.
 * LeaderboardScreenAdj takes no part in the blend: it sizes a camera and derives the view's points
 * from that size.
 */
#include "shell/screen_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/ui/interface.h"
#include "shell/rect_transform_extensions.h"

namespace flickwell::shell {

namespace {
// What the interface lays out for when it has no renderer: a portrait phone.
constexpr float kHeadlessRatio = 390.f / 844;

using Range = SelectCharacterScreenElmntsAdj::Range;

// Starts at max for k = 0 and adds the span, so it meets min at k = 1 only when min is not below
// max: {0.68, 1} gives 0.68 + 0.32 = 1.
float Growing(const Range& range, float k) { return range.max + k * std::abs(range.max - range.min); }
// The mirror case, for a min not above max: {679, 256} at k = 1 gives 679 - 423 = 256.
float Shrinking(const Range& range, float k) { return range.max - k * std::abs(range.max - range.min); }

void SetAnchoredY(const Ref<Node>& element, float y) {
  if (Node* node = element.Get()) {
    Vec2 at = RectTransformExtensions::AnchoredPosition(*node);
    RectTransformExtensions::SetAnchoredPosition(*node, {at.x, y});
  }
}

void SetUniformScale(const Ref<Node>& element, float scale) {
  if (Node* node = element.Get()) node->localScale = {scale, scale};
}
}  // namespace

float ScreenRatio(Device& device) {
  ui::Interface* interface = ui::Interface::Of(device);
  if (!interface) return kHeadlessRatio;
  Vec2 size = interface->OutputSize();
  return size.y > 0 ? size.x / size.y : kHeadlessRatio;
}

float AspectFactor(float ratio, float biggestRatio, float smallestRatio) {
  if (biggestRatio == smallestRatio) return 0;
  // The result is not clamped: between 0.75 and 9/19, a ratio of 0.9 gives about 0.54, just as 0.6
  // does, and 0.462 gives about 1.04, slightly past min.
  return std::abs((biggestRatio - ratio) / (biggestRatio - smallestRatio));
}

void ScreenAdjuster::Frame() {
  float k = AspectFactor(ScreenRatio(GetDevice()), biggestScreenRatio, smallestScreenRatio);
  size_t count = std::min({ObjToAdjustList.size(), maxStatsPosYList.size(), minStatsPosYList.size(),
                           maxStatsScaleList.size(), minStatsScaleList.size()});
  for (size_t i = 0; i < count; ++i) {
    // Both values are computed from the lists, not from the node's present state, so repeating
    // this every frame adds no drift.
    SetUniformScale(ObjToAdjustList[i], Growing({maxStatsScaleList[i], minStatsScaleList[i]}, k));
    SetAnchoredY(ObjToAdjustList[i], Growing({maxStatsPosYList[i], minStatsPosYList[i]}, k));
  }
}

void SelectCharacterScreenElmntsAdj::Shown() {
  if (isReposed) return;
  scrRatio = ScreenRatio(GetDevice());
  float k = AspectFactor(scrRatio, biggestScreenRatio, smallestScreenRatio);
  Log::Info("scrRatio: {}", scrRatio);
  Log::Info("k: {}", k);
  SetAnchoredY(numOfRoundsImgT, Growing(numOfRoundsImgY, k));
  SetAnchoredY(headerTxtT, Growing(headerTxtY, k));
  SetUniformScale(headerTxtT, Growing(headerTxtScale, k));
  SetAnchoredY(fightButtonT, Shrinking(fightButtonY, k));
  SetAnchoredY(selectedTypeT, Shrinking(selectedTypeY, k));
  SetAnchoredY(gridT, Shrinking(gridY, k));
  SetAnchoredY(pointsT, Shrinking(pointsY, k));
  SetAnchoredY(pointsCalcExplanBtnT, Shrinking(pointsY, k));
  SetAnchoredY(pointsCalcPopupT, Shrinking(pointsCalcPopupY, k));
  isReposed = true;
}

void LeaderboardScreenAdj::Wake() {
  camera = GetNode().Get<Camera>() ? GetNode().Get<Camera>()->Self<Camera>() : Ref<Camera>();
  Instance = this;
  ComputeResolution();
}

void LeaderboardScreenAdj::ComputeResolution() {
  Log::Info("kkk");
  Camera* view = camera.Get();
  if (!view) {
    Log::Error("LeaderboardScreenAdj: there is no camera on " + GetNode().name + " to fit");
    return;
  }
  float aspect = view->Aspect();
  // The orthographic size is half the view's height, so Landscape converts its width first: 9
  // units at aspect 0.5 give 9 / 0.5 / 2 = 9, hence Height 18 and Width 9.
  view->orthographicSize = constraint == Constraint::Portrait ? UnitsSize / 2 : UnitsSize / aspect / 2;
  Height = 2 * view->orthographicSize;
  Width = Height * aspect;
  Vec2 centre = view->GetNode().WorldPosition();
  auto point = [&](float across, float up) { return centre + Vec2{across * Width / 2, up * Height / 2}; };
  BottomLeft = point(-1, -1), BottomCenter = point(0, -1), BottomRight = point(1, -1);
  MiddleLeft = point(-1, 0), MiddleCenter = point(0, 0), MiddleRight = point(1, 0);
  TopLeft = point(-1, 1), TopCenter = point(0, 1), TopRight = point(1, 1);
}

}  // namespace flickwell::shell
