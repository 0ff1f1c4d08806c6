#include "platform/drawing.h"

namespace flickwell::inline platform {
namespace {

// Nothing shows through a clip without area; dropping such drawing keeps the batches for what can be seen.
bool ClipsEverything(const std::optional<Rect>& clip) { return clip && (clip->width <= 0 || clip->height <= 0); }

}  // namespace

DrawBatch& DrawList::BatchFor(const Texture* texture) {
  if (batches.empty() || batches.back().texture != texture || batches.back().clip != currentClip) {
    batches.emplace_back();
    batches.back().texture = texture;
    batches.back().clip = currentClip;
  }
  return batches.back();
}

void DrawList::Quad(const Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color) {
  if (ClipsEverything(currentClip)) return;
  DrawBatch& batch = BatchFor(texture);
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
      batch = &BatchFor(texture);
      first = static_cast<int>(batch->vertices.size());
      batch->vertices.insert(batch->vertices.end(), vertices.begin(), vertices.end());
    }
    for (int i = 0; i < 3; ++i) batch->indices.push_back(first + corner[i]);
  }
}

}  // namespace flickwell::inline platform
