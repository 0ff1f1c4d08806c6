#include "platform/font/shelf_packer.h"

namespace flickwell::inline platform {
namespace {

// A shorter rectangle may use a taller row up to this much taller than it; beyond, a new row wastes less.
constexpr int kTolerableSlackPercent = 50;

}  // namespace

ShelfPacker::ShelfPacker(int side) : side(side) {}

std::optional<ShelfPacker::Spot> ShelfPacker::Reserve(int width, int height) {
  if (width <= 0 || height <= 0 || width > side || height > side) return std::nullopt;
  Shelf* best = nullptr;
  for (Shelf& shelf : shelves) {
    const bool fits = shelf.height >= height && shelf.used + width <= side;
    if (fits && (!best || shelf.height < best->height)) best = &shelf;
  }
  const bool snug = best && best->height <= height + height * kTolerableSlackPercent / 100 + 1;
  if (!snug && nextShelfY + height <= side) {
    best = &shelves.emplace_back();
    best->y = nextShelfY;
    best->height = height;
    nextShelfY += height;
  }
  if (!best) return std::nullopt;
  const Spot spot{.x = best->used, .y = best->y};
  best->used += width;
  return spot;
}

}  // namespace flickwell::inline platform
