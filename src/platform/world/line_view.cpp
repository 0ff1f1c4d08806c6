/*
 * Paints a line as two triangles, with corners half a width to either side of its ends. Both ends
 * are brought into the world before they are widened, so the node's scale changes the length but
 * not the widths. Each corner carries its end's colour.
 */
#include <vector>

#include "platform/world.h"
#include "platform/world/placement.h"

namespace flickwell::inline platform {

void LineView::Paint(DrawList& list, const ViewMapping& view) const {
  // One visible end is enough to paint.
  if (startColor.a <= 0 && endColor.a <= 0) return;
  Vec2 from = worldSpace ? start : PlacedIn(GetNode(), start);
  Vec2 to = worldSpace ? end : PlacedIn(GetNode(), end);
  Vec2 along = Normalized(to - from);
  if (along == Vec2{}) return;  // a line of no length has no side to widen it to
  Vec2 side{-along.y, along.x};
  const Vec2 corners[4] = {from + side * (startWidth / 2), to + side * (endWidth / 2), to - side * (endWidth / 2),
                           from - side * (startWidth / 2)};
  const uint32_t colors[4] = {startColor.Packed(), endColor.Packed(), endColor.Packed(), startColor.Packed()};
  std::vector<Vertex> vertices;
  for (int i = 0; i < 4; ++i) {
    Vec2 at = view.ToPixels(corners[i]);
    vertices.push_back(Vertex{at.x, at.y, 0, 0, colors[i]});
  }
  list.Triangles(nullptr, vertices, {0, 1, 2, 0, 2, 3});
}

}  // namespace flickwell::inline platform
