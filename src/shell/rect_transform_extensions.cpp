/*
 * Converts anchors, pivots and positions between the designs' upward axis and the boxes' downward
 * one, and maps presets to anchors and back. Each conversion is its own inverse, so getters and
 * setters use the same formulas. SetAnchor and GetAnchorType share one table, whose values are
 * upward ones. Setters that change a box copy it, alter their fields and set it back whole, so the
 * other fields keep their values.
 */
#include "shell/rect_transform_extensions.h"

#include <optional>

namespace flickwell::shell {

namespace {
// Anchors this close count as the same, so that values that went through arithmetic still match.
constexpr float kSameAnchorDistance = 1e-5f;

struct AnchorRow {
  AnchorPresets preset;
  Vec2 min, max;  // measured upwards
};

// In the order GetAnchorType tries them: the first row that matches wins.
constexpr AnchorRow kAnchorRows[] = {
    {AnchorPresets::TopLeft, {0, 1}, {0, 1}},
    {AnchorPresets::TopCenter, {0.5f, 1}, {0.5f, 1}},
    {AnchorPresets::TopRight, {1, 1}, {1, 1}},
    {AnchorPresets::MiddleLeft, {0, 0.5f}, {0, 0.5f}},
    {AnchorPresets::MiddleCenter, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {AnchorPresets::MiddleRight, {1, 0.5f}, {1, 0.5f}},
    {AnchorPresets::BottomLeft, {0, 0}, {0, 0}},
    {AnchorPresets::BottonCenter, {0.5f, 0}, {0.5f, 0}},
    {AnchorPresets::BottomRight, {1, 0}, {1, 0}},
    {AnchorPresets::HorStretchTop, {0, 1}, {1, 1}},
    {AnchorPresets::HorStretchMiddle, {0, 0.5f}, {1, 0.5f}},
    {AnchorPresets::HorStretchBottom, {0, 0}, {1, 0}},
    {AnchorPresets::VertStretchLeft, {0, 0}, {0, 1}},
    {AnchorPresets::VertStretchCenter, {0.5f, 0}, {0.5f, 1}},
    {AnchorPresets::VertStretchRight, {1, 0}, {1, 1}},
    {AnchorPresets::StretchAll, {0, 0}, {1, 1}},
};

// Yields nothing for a preset without a row, which lets SetAnchor skip the anchors.
std::optional<AnchorRow> RowOf(AnchorPresets preset) {
  for (const AnchorRow& row : kAnchorRows)
    if (row.preset == preset) return row;
  return std::nullopt;
}

// 0.5 and 0.500001 match, 0.5 and 0.4999 do not.
bool Same(Vec2 a, Vec2 b) { return Distance(a, b) < kSameAnchorDistance; }

Vec2 Flipped(Vec2 fraction) { return {fraction.x, 1 - fraction.y}; }
}  // namespace

Vec2 RectTransformExtensions::AnchorMin(const Node& rect) {
  // The flip reverses the order of the heights, so the lower anchor comes from anchorMax. A box
  // from 0 to 0.25, the top quarter, reads as 0.75 to 1.
  return {rect.Box().anchorMin.x, 1 - rect.Box().anchorMax.y};
}

Vec2 RectTransformExtensions::AnchorMax(const Node& rect) {
  return {rect.Box().anchorMax.x, 1 - rect.Box().anchorMin.y};
}

void RectTransformExtensions::SetAnchors(Node& rect, Vec2 min, Vec2 max) {
  RectBox box = rect.Box();
  // Crossing min and max keeps the box's anchorMin at or above its anchorMax on screen: heights
  // 0.75 to 1 are stored as 0 to 0.25.
  box.anchorMin = {min.x, 1 - max.y};
  box.anchorMax = {max.x, 1 - min.y};
  rect.SetBox(box);
}

Vec2 RectTransformExtensions::AnchoredPosition(const Node& rect) {
  // A position is an offset in units, not a fraction of the parent, so its sign changes and
  // nothing is subtracted from 1.
  return {rect.Box().position.x, -rect.Box().position.y};
}

void RectTransformExtensions::SetAnchoredPosition(Node& rect, Vec2 position) {
  rect.SetAnchoredPosition({position.x, -position.y});
}

void RectTransformExtensions::SetAnchor(Node& rect, AnchorPresets preset, int offsetX, int offsetY) {
  // TopLeft with offsets (10, -20) gives a box position of (10, 20) and anchors at (0, 0): 10 to
  // the right of and 20 below the parent's top left.
  SetAnchoredPosition(rect, {static_cast<float>(offsetX), static_cast<float>(offsetY)});
  if (auto row = RowOf(preset)) SetAnchors(rect, row->min, row->max);
}

AnchorPresets RectTransformExtensions::GetAnchorType(const Node& rect) {
  Vec2 min = AnchorMin(rect), max = AnchorMax(rect);
  for (const AnchorRow& row : kAnchorRows)
    if (Same(min, row.min) && Same(max, row.max)) return row.preset;
  // Custom anchors such as (0.2, 0.2) end here too, so this result does not prove that the element
  // is centred.
  return AnchorPresets::MiddleCenter;
}

void RectTransformExtensions::SetPivot(Node& rect, PivotPresets preset) {
  // The preset's number is the index, so this order must follow PivotPresets. BottomCenter is 7,
  // which picks (0.5, 0) and is stored as (0.5, 1).
  const Vec2 pivots[] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};
  int index = static_cast<int>(preset);
  // A number outside the enum leaves the pivot unchanged instead of reading past the array.
  if (index < 0 || index >= static_cast<int>(std::size(pivots))) return;
  RectBox box = rect.Box();
  box.pivot = Flipped(pivots[index]);
  rect.SetBox(box);
}

}  // namespace flickwell::shell
