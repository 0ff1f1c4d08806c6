#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/picture.h"

namespace flickwell::inline platform {

struct Vertex {
  float x, y;  // pixels of the output, y down
  float u, v;
  uint32_t color;  // Color::Packed
};

// Triangles that share one texture and one clip rectangle: one draw call.
struct DrawBatch {
  const Texture* texture = nullptr;  // null draws plain colour
  std::optional<Rect> clip;          // pixels
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};

// One frame's drawing, in order. A quad joins the batch of its texture and clip that was last drawn with,
// when nothing drawn after that batch lies under it: what the eye sees stays in order, and a screen of
// cards and labels takes a few draw calls rather than one per change of picture.
class DrawList {
 public:
  void Clear() {
    batches.clear();
    covered.clear();
  }
  void SetClip(std::optional<Rect> clip) { currentClip = clip; }
  const std::optional<Rect>& Clip() const { return currentClip; }
  // Corners in order top left, top right, bottom right, bottom left.
  void Quad(const Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color);
  void Quad(const Texture* texture, const Rect& area, const Rect& uv, const Color& color);
  void Triangles(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices);
  const std::vector<DrawBatch>& Batches() const { return batches; }

 private:
  DrawBatch& BatchFor(const Texture* texture, const Rect& bounds);
  std::vector<DrawBatch> batches;
  // What each batch covers: its whole extent, then each primitive's, for the test of what lies under.
  struct Cover {
    Rect all;
    std::vector<Rect> parts;
  };
  std::vector<Cover> covered;
  std::optional<Rect> currentClip;
};

// What a back end draws with.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // The drawable size in pixels, and how many pixels make one point of the window.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual float PixelDensity() const { return 1; }
  virtual void Draw(const DrawList& list, const Color& clear) = 0;
  // The last frame drawn, for screenshots.
  virtual std::optional<Picture> ReadPixels() { return std::nullopt; }
};

}  // namespace flickwell::inline platform
