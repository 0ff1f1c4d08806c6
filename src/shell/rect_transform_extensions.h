#pragma once

#include "platform/scene.h"

// Anchors, pivots and anchored positions as the screens' designs give them: measured upwards, with
// (0, 0) the bottom left of the parent and (0, 1) its top left. The interface's boxes measure
// downwards from the top left, so a height y in these terms is 1 - y for an anchor or a pivot (the
// lower and upper anchors trading places) and -y for an anchored position.
namespace flickwell::shell {

enum class AnchorPresets {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottonCenter = 7,
  BottomRight = 8,
  BottomStretch = 9,
  VertStretchLeft = 10,
  VertStretchRight = 11,
  VertStretchCenter = 12,
  HorStretchTop = 13,
  HorStretchMiddle = 14,
  HorStretchBottom = 15,
  StretchAll = 16,
};

enum class PivotPresets {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

class RectTransformExtensions {
 public:
  // Moves the element to (offsetX, offsetY) from the preset's anchors. BottomStretch has no anchors
  // of its own and only moves it.
  static void SetAnchor(Node& rect, AnchorPresets preset, int offsetX = 0, int offsetY = 0);
  // The preset whose anchors the element has; MiddleCenter when none matches.
  static AnchorPresets GetAnchorType(const Node& rect);
  static void SetPivot(Node& rect, PivotPresets preset);

  // Anchors and anchored positions in the designs' terms, for code that carries their numbers.
  static Vec2 AnchorMin(const Node& rect);
  static Vec2 AnchorMax(const Node& rect);
  static void SetAnchors(Node& rect, Vec2 min, Vec2 max);
  static Vec2 AnchoredPosition(const Node& rect);
  static void SetAnchoredPosition(Node& rect, Vec2 position);
};

}  // namespace flickwell::shell
