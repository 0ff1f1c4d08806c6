#pragma once

#include <memory>
#include <optional>

namespace flickwell::inline platform {

// Packs rectangles one at a time into a square, each as low and as far left as it fits (stb's skyline
// packer underneath).
class RectanglePacker {
 public:
  struct Spot {
    int x = 0;
    int y = 0;
  };

  explicit RectanglePacker(int side);
  ~RectanglePacker();
  RectanglePacker(RectanglePacker&&) noexcept;
  RectanglePacker& operator=(RectanglePacker&&) noexcept;

  // The top-left corner of a free width x height area, or nothing when the square has no room.
  std::optional<Spot> Reserve(int width, int height);

 private:
  struct Skyline;
  int side = 0;
  std::unique_ptr<Skyline> skyline;  // on the heap: the packer points into itself
};

}  // namespace flickwell::inline platform
