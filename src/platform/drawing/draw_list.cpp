#include "platform/drawing.h"

namespace flickwell::inline platform {
namespace {

// Nothing shows through a clip without area; dropping such drawing keeps the batches for what can be seen.
bool ClipsEverything(const std::optional<Rect>& clip) { return clip && (clip->width <= 0 || clip->height <= 0); }

}  // namespace

namespace {
// Batches looked back over for one of the same picture; more rarely finds one and costs a frame more.
constexpr size_t kLookBack = 16;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

Rect Union(const Rect& a, const Rect& b) {
  const float left = std::fmin(a.x, b.x), top = std::fmin(a.y, b.y);
  return {left, top, std::fmax(a.Right(), b.Right()) - left, std::fmax(a.Bottom(), b.Bottom()) - top};
}
}  // namespace

DrawBatch& DrawList::BatchFor(const Texture* texture, const Rect& bounds) {
  size_t chosen = batches.size();
  const size_t oldest = batches.size() > kLookBack ? batches.size() - kLookBack : 0;
  for (size_t at = batches.size(); at-- > oldest;) {
    if (batches[at].texture == texture && batches[at].clip == currentClip) {
      chosen = at;
      break;
    }
    // Drawn after any earlier batch: if it lies under this quad, the quad must come after it.
    const Cover& later = covered[at];
    if (!Overlap(later.all, bounds)) continue;
    bool under = false;
    for (const Rect& part : later.parts) under = under || Overlap(part, bounds);
    if (under) break;
  }
  if (chosen == batches.size()) {
    batches.emplace_back();
    batches.back().texture = texture;
    batches.back().clip = currentClip;
    covered.push_back({bounds, {}});
  }
  Cover& cover = covered[chosen];
  cover.all = cover.parts.empty() ? bounds : Union(cover.all, bounds);
  cover.parts.push_back(bounds);
  return batches[chosen];
}

void DrawList::Quad(const Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color) {
  if (ClipsEverything(currentClip)) return;
  float left = corners[0].x, top = corners[0].y, right = left, bottom = top;
  for (const Vec2& corner : corners) {
    left = std::fmin(left, corner.x), top = std::fmin(top, corner.y);
    right = std::fmax(right, corner.x), bottom = std::fmax(bottom, corner.y);
  }
  DrawBatch& batch = BatchFor(texture, Rect{left, top, right - left, bottom - top});
  int first = static_cast<int>(batch.vertices.size());
  uint32_t packed = color.Packed();
  for (int corner = 0; corner < 4; ++corner)
    batch.vertices.push_back({corners[corner].x, corners[corner].y, uvs[corner].x, uvs[corner].y, packed});
  for (int offset : {0, 1, 2, 0, 2, 3}) batch.indices.push_back(first + offset);
}

void DrawList::Quad(const Texture* texture, const Rect& area, const Rect& uv, const Color& color) {
  const Vec2 corners[4] = {
      {area.x, area.y}, {area.Right(), area.y}, {area.Right(), area.Bottom()}, {area.x, area.Bottom()}};
  const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.Right(), uv.y}, {uv.Right(), uv.Bottom()}, {uv.x, uv.Bottom()}};
  Quad(texture, corners, uvs, color);
}

void DrawList::Triangles(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
  if (ClipsEverything(currentClip) || vertices.empty()) return;
  DrawBatch* batch = nullptr;
  int first = 0;
  int count = static_cast<int>(vertices.size());
  // A triangle that names a vertex that is not there is left out, not passed on to the back end.
  for (size_t at = 0; at + 3 <= indices.size(); at += 3) {
    const int* corner = &indices[at];
    if (corner[0] < 0 || corner[1] < 0 || corner[2] < 0 || corner[0] >= count || corner[1] >= count ||
        corner[2] >= count)
      continue;
    if (!batch) {
      float left = vertices[0].x, top = vertices[0].y, right = left, bottom = top;
      for (const Vertex& vertex : vertices) {
        left = std::fmin(left, vertex.x), top = std::fmin(top, vertex.y);
        right = std::fmax(right, vertex.x), bottom = std::fmax(bottom, vertex.y);
      }
      batch = &BatchFor(texture, Rect{left, top, right - left, bottom - top});
      first = static_cast<int>(batch->vertices.size());
      batch->vertices.insert(batch->vertices.end(), vertices.begin(), vertices.end());
    }
    for (int i = 0; i < 3; ++i) batch->indices.push_back(first + corner[i]);
  }
}

}  // namespace flickwell::inline platform
