/*
 * Draws an image element as textured quads or triangles in output pixels. Paint takes the laid-out
 * rectangle from the context, fits it to the sprite's shape if asked, then draws it as nine
 * slices, as a partly filled shape or as one plain quad. Without a sprite the texture is null and
 * only the tint is drawn, and a sliced image then falls through to the plain quad. Corners and
 * texture coordinates are listed in the same order, clockwise from the top left, and must stay
 * paired.
 */
#include <algorithm>
#include <cmath>

#include "platform/ui/graphic.h"

namespace flickwell::inline platform::ui {

namespace {
constexpr float kPi = 3.14159265358979f;

// Texture coordinates run from 0 to 1 over the whole texture, so a 32-texel-wide area at x 64 of a
// 128-texel texture gives x 0.5 and width 0.25. The sprite must have a texture.
Rect UvOf(const Sprite& sprite, const Rect& texels) {
  float w = static_cast<float>(sprite.texture->Width()), h = static_cast<float>(sprite.texture->Height());
  return {texels.x / w, texels.y / h, texels.width / w, texels.height / h};
}
}  // namespace

void TransformCorners(const PaintContext& context, const Node& node, const Rect& area, Vec2 (&corners)[4]) {
  corners[0] = {area.x, area.y};
  corners[1] = {area.Right(), area.y};
  corners[2] = {area.Right(), area.Bottom()};
  corners[3] = {area.x, area.Bottom()};
  Vec2 scale = context.worldScale;
  float rotation = context.rotation;
  if (scale == Vec2{1, 1} && rotation == 0) return;
  // The pivot comes from the whole element and not from `area`, so that a slice or a partly filled
  // bar turns about the same point as the rest of its element.
  const Rect& own = context.pixels;
  Vec2 pivot{own.x + own.width * node.Box().pivot.x, own.y + own.height * node.Box().pivot.y};
  // With a rotation of 90, c is 0 and s is -1, so a corner 10 right of the pivot lands 10 above
  // it.
  float radians = -rotation * kPi / 180;  // counter-clockwise on a y-down screen
  float c = std::cos(radians), s = std::sin(radians);
  for (Vec2& corner : corners) {
    Vec2 v{(corner.x - pivot.x) * scale.x, (corner.y - pivot.y) * scale.y};
    corner = {pivot.x + v.x * c - v.y * s, pivot.y + v.x * s + v.y * c};
  }
}

void Image::SetNativeSize() {
  if (sprite) GetNode().SetSize(sprite.NativeSize());
}

void Image::Paint(PaintContext& context) {
  Color tint = color.WithAlpha(color.a * context.alpha);
  if (tint.a <= 0) return;
  const Texture* texture = sprite ? sprite.texture.get() : nullptr;
  Rect area = context.pixels;
  Rect texels = sprite ? sprite.Area() : Rect{0, 0, 1, 1};
  Rect uv = sprite ? UvOf(sprite, texels) : Rect{0, 0, 1, 1};

  // The sprite is fitted inside the rectangle and centred. A square sprite in a 200 by 100 area
  // becomes 100 wide and moves 50 right. Areas without width or height are left out, since the
  // aspect divides by them.
  if (preserveAspect && sprite && texels.width > 0 && texels.height > 0) {
    float aspect = texels.width / texels.height;
    if (area.width / std::max(area.height, 1e-3f) > aspect) {
      float width = area.height * aspect;
      area = {area.x + (area.width - width) / 2, area.y, width, area.height};
    } else {
      float height = area.width / aspect;
      area = {area.x, area.y + (area.height - height) / 2, area.width, height};
    }
  }

  auto quad = [&](const Rect& to, const Rect& from) {
    Vec2 corners[4];
    TransformCorners(context, GetNode(), to, corners);
    Vec2 uvs[4] = {{from.x, from.y}, {from.Right(), from.y}, {from.Right(), from.Bottom()}, {from.x, from.Bottom()}};
    context.list.Quad(texture, corners, uvs, tint);
  };

  if (kind == Kind::Sliced && sprite) {
    // Scaled without a turn (a button that swells), the slices are laid out at the drawn size, so that
    // they meet on whole pixels there too: scaled afterwards, their edges would fall between pixels,
    // where a rasteriser may leave a hairline across the element.
    const Vec2 swell = context.worldScale;
    // A mirrored element, with a negative scale, is not upright: its slices are laid out unscaled
    // and go through TransformCorners, because the loop below drops slices of negative size.
    const bool upright = context.rotation == 0 && swell.x > 0 && swell.y > 0 && swell != Vec2{1, 1};
    Vec2 stretch{1, 1};
    if (upright) {
      const Rect& own = context.pixels;
      const Vec2 pivot{own.x + own.width * GetNode().Box().pivot.x, own.y + own.height * GetNode().Box().pivot.y};
      area = {pivot.x + (area.x - pivot.x) * swell.x, pivot.y + (area.y - pivot.y) * swell.y, area.width * swell.x,
              area.height * swell.y};
      stretch = swell;
    }
    const auto slice = [&](const Rect& to, const Rect& from) {
      // Upright slices are already at their drawn size, so they go straight to the list. Through
      // `quad` they would be scaled a second time.
      if (!upright) return quad(to, from);
      const Vec2 corners[4] = {{to.x, to.y}, {to.Right(), to.y}, {to.Right(), to.Bottom()}, {to.x, to.Bottom()}};
      const Vec2 uvs[4] = {
          {from.x, from.y}, {from.Right(), from.y}, {from.Right(), from.Bottom()}, {from.x, from.Bottom()}};
      context.list.Quad(texture, corners, uvs, tint);
    };
    // Borders in pixels: texels to units to pixels, shrunk when the element is too small for them.
    float unitsPerTexel = borderScale / sprite.texelsPerUnit * context.scale;
    float left = sprite.border[0] * unitsPerTexel * stretch.x, top = sprite.border[1] * unitsPerTexel * stretch.y;
    float right = sprite.border[2] * unitsPerTexel * stretch.x, bottom = sprite.border[3] * unitsPerTexel * stretch.y;
    // Borders of 20 and 20 in an element 30 wide give 0.75, so each shrinks to 15 and the middle
    // column vanishes. The small lower bound keeps a sprite without borders from dividing by zero.
    float fitX = std::min(1.f, area.width / std::max(left + right, 1e-3f));
    float fitY = std::min(1.f, area.height / std::max(top + bottom, 1e-3f));
    left *= fitX, right *= fitX, top *= fitY, bottom *= fitY;
    // Slices meet on whole pixels, so that no rasteriser leaves a hairline between them.
    float xs[4] = {std::round(area.x), std::round(area.x + left), std::round(area.Right() - right),
                   std::round(area.Right())};
    float ys[4] = {std::round(area.y), std::round(area.y + top), std::round(area.Bottom() - bottom),
                   std::round(area.Bottom())};
    float tw = static_cast<float>(sprite.texture->Width()), th = static_cast<float>(sprite.texture->Height());
    // The cuts in the texture use the full border even when the drawn border has shrunk, so a
    // squeezed corner still shows its whole picture.
    float us[4] = {texels.x / tw, (texels.x + sprite.border[0]) / tw, (texels.Right() - sprite.border[2]) / tw,
                   texels.Right() / tw};
    float vs[4] = {texels.y / th, (texels.y + sprite.border[1]) / th, (texels.Bottom() - sprite.border[3]) / th,
                   texels.Bottom() / th};
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) {
        Rect to{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
        if (to.width <= 0 || to.height <= 0) continue;
        slice(to, {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]});
      }
    return;
  }

  if (kind == Kind::Filled) {
    float amount = std::clamp(fillAmount, 0.f, 1.f);
    if (amount <= 0) return;
    if (fill == Fill::Horizontal) {
      // The rectangle and its texture coordinates are cut by the same share, so the bar uncovers
      // the picture instead of squeezing it.
      quad({area.x, area.y, area.width * amount, area.height}, {uv.x, uv.y, uv.width * amount, uv.height});
      return;
    }
    if (fill == Fill::Vertical) {
      // Vertical fill rises from the bottom edge, so both the rectangle and the texture lose their
      // upper part.
      float height = area.height * amount;
      quad({area.x, area.Bottom() - height, area.width, height},
           {uv.x, uv.Bottom() - uv.height * amount, uv.width, uv.height * amount});
      return;
    }
    // Radial: a fan from the centre, starting at the top, in steps of at most 6 degrees.
    int steps = std::max(1, static_cast<int>(std::ceil(amount * 60)));
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    Vec2 centre = area.Centre();
    auto at = [&](float turn) {
      float angle = (fillClockwise ? 1 : -1) * turn * 2 * kPi;
      // A point on the rectangle's edge in this direction, so the sweep fills the corners too.
      Vec2 direction{std::sin(angle), -std::cos(angle)};
      // Stretches the direction until its longer part is 1. At 45 degrees both parts are about
      // 0.707, the reach is about 1.414, and the point lands on the rectangle's top right corner.
      float reach = 1 / std::max(std::fabs(direction.x), std::fabs(direction.y));
      Vec2 unit{0.5f + direction.x * reach * 0.5f, 0.5f + direction.y * reach * 0.5f};
      return Vertex{area.x + unit.x * area.width, area.y + unit.y * area.height, uv.x + unit.x * uv.width,
                    uv.y + unit.y * uv.height, tint.Packed()};
    };
    vertices.push_back({centre.x, centre.y, uv.x + uv.width / 2, uv.y + uv.height / 2, tint.Packed()});
    // Vertex 0 is the centre and the edge points take 1 to steps + 1, one more than the steps, so
    // the last triangle's `i + 1` still names a vertex.
    for (int i = 0; i <= steps; ++i) vertices.push_back(at(amount * i / steps));
    for (int i = 1; i <= steps; ++i) indices.insert(indices.end(), {0, i, i + 1});
    context.list.Triangles(texture, vertices, indices);
    return;
  }

  quad(area, uv);
}

}  // namespace flickwell::inline platform::ui
