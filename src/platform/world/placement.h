#pragma once

#include <cmath>

#include "platform/scene.h"

namespace flickwell::inline platform {

inline Vec2 Turned(Vec2 v, float degrees) {
  float radians = degrees * (3.14159265358979f / 180);
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Where a point given in a node's own space lies in the world: where a child node there would be.
inline Vec2 PlacedIn(const Node& node, Vec2 local) {
  Vec2 scale = node.WorldScale();
  return node.WorldPosition() + Turned({local.x * scale.x, local.y * scale.y}, node.WorldRotation());
}

}  // namespace flickwell::inline platform
