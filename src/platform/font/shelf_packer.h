#pragma once

#include <optional>
#include <vector>

namespace flickwell::inline platform {

// Packs rectangles into a square in rows ("shelves"). Glyphs of one size are about equally tall, so rows
// waste little, and unlike a tree packer nothing needs to be kept but the rows themselves.
class ShelfPacker {
 public:
  struct Spot {
    int x = 0;
    int y = 0;
  };

  explicit ShelfPacker(int side);

  // The top-left corner of a free width x height area, or nothing when the square has no room.
  std::optional<Spot> Reserve(int width, int height);

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int used = 0;  // from the left
  };

  int side = 0;
  int nextShelfY = 0;
  std::vector<Shelf> shelves;
};

}  // namespace flickwell::inline platform
