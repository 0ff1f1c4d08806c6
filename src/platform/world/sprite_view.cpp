/*
 * Paints a sprite, or a plain rectangle without one, as a quad around its node. The corners are
 * laid out about the pivot, placed by the node, then mapped to pixels.
 */
#include <utility>

#include "platform/world.h"
#include "platform/world/placement.h"

namespace flickwell::inline platform {

Vec2 SpriteView::Size() const {
  // One side set is enough to use `size` as it stands: {3, 0} has no height and is not painted.
  if (size.x != 0 || size.y != 0 || !sprite) return size;
  Rect texels = sprite.Area();
  float perUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  return {texels.width / perUnit, texels.height / perUnit};
}

void SpriteView::Paint(DrawList& list, const ViewMapping& view) const {
  if (color.a <= 0) return;
  Vec2 extent = Size();
  if (extent.x == 0 || extent.y == 0) return;
  // The pivot is measured from the picture's top left, as its rows run; the world's y is up.
  Vec2 pivot = sprite ? sprite.pivot : Vec2{0.5f, 0.5f};
  // A 2 by 4 picture with pivot {0.5, 1} runs from -1 to 1 across and 0 to 4 up, so it stands on
  // its node.
  float left = -pivot.x * extent.x, right = left + extent.x;
  float top = pivot.y * extent.y, bottom = top - extent.y;
  const Vec2 local[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  Vec2 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = view.ToPixels(PlacedIn(GetNode(), local[i]));
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (sprite) {
    Rect texels = sprite.Area();
    float width = static_cast<float>(sprite.texture->Width()), height = static_cast<float>(sprite.texture->Height());
    u0 = texels.x / width, u1 = texels.Right() / width;
    v0 = texels.y / height, v1 = texels.Bottom() / height;
  }
  // Only the texture is mirrored; the rectangle stays put, even with the pivot off centre.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  list.Quad(sprite ? sprite.texture.get() : nullptr, corners, uvs, color);
}

}  // namespace flickwell::inline platform
