/*
 * Hands out free spots in a square by giving stb's skyline packer one rectangle per call, with the
 * context and its nodes kept between calls so that later spots avoid earlier ones.
 */
#include "platform/font/rectangle_packer.h"

#include <vector>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace flickwell::inline platform {

struct RectanglePacker::Skyline {
  stbrp_context context{};
  std::vector<stbrp_node> nodes;  // one per column, so that no width ever runs short of them
};

RectanglePacker::RectanglePacker(int side) : side(side), skyline(std::make_unique<Skyline>()) {
  if (side <= 0) return;
  skyline->nodes.resize(static_cast<size_t>(side));
  // The context keeps a pointer to the nodes, so they get their full size first and must not be
  // resized afterwards.
  stbrp_init_target(&skyline->context, side, side, skyline->nodes.data(), side);
}

RectanglePacker::~RectanglePacker() = default;
RectanglePacker::RectanglePacker(RectanglePacker&&) noexcept = default;
RectanglePacker& RectanglePacker::operator=(RectanglePacker&&) noexcept = default;

std::optional<RectanglePacker::Spot> RectanglePacker::Reserve(int width, int height) {
  // A moved-from packer still has its side but no skyline, hence the null check. A side of zero or
  // less refuses every size here, before the uninitialised context is used.
  if (!skyline || width <= 0 || height <= 0 || width > side || height > side) return std::nullopt;
  stbrp_rect rect{};
  rect.w = width;
  rect.h = height;
  if (!stbrp_pack_rects(&skyline->context, &rect, 1) || !rect.was_packed) return std::nullopt;
  return Spot{.x = rect.x, .y = rect.y};
}

}  // namespace flickwell::inline platform
