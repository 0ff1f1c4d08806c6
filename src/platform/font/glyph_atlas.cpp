#include "platform/font.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/font/rectangle_packer.h"

namespace flickwell::inline platform {
namespace {

constexpr int kSmallestPageSize = 16;     // pixels a side
constexpr int kLargestPageSize = 8192;    // pixels a side
constexpr int kLargestGlyphPixels = 256;  // per em; larger text is stretched, which hardly shows at that size
// An em of Arabic with stacked marks and a deep descender is about two ems tall: a quarter page holds it.
constexpr int kEmsAPageHolds = 4;
constexpr int kBorder = AtlasGlyph::kBorder;

uint64_t PlacementKey(FontGlyph glyph, int pixelSize, bool sheared) {
  return uint64_t(glyph.face) << 61 | uint64_t(sheared) << 60 | uint64_t(pixelSize & 0xFFFFFFF) << 32 | glyph.index;
}

}  // namespace

struct GlyphAtlas::Pages {
  struct Page {
    std::vector<uint8_t> pixels;
    RectanglePacker packer;
    uint32_t version = 0;
  };

  int side = 0;
  int maxPages = 0;
  std::vector<Page> page;
  std::unordered_map<uint64_t, AtlasGlyph> placed;
  uint32_t epoch = 0;
  uint32_t lastVersion = 0;

  void Open() {
    page.push_back(Page{std::vector<uint8_t>(size_t(side) * size_t(side)), RectanglePacker(side), ++lastVersion});
  }

  // Into the first page with room, else a new page, else a fresh atlas.
  std::pair<int, RectanglePacker::Spot> Reserve(int width, int height, GlyphAtlas& atlas) {
    for (size_t i = 0; i < page.size(); ++i) {
      if (auto spot = page[i].packer.Reserve(width, height)) return {static_cast<int>(i), *spot};
    }
    if (static_cast<int>(page.size()) >= maxPages)
      atlas.Clear();
    else
      Open();
    return {static_cast<int>(page.size()) - 1, *page.back().packer.Reserve(width, height)};
  }
};

GlyphAtlas::GlyphAtlas(AtlasSettings settings) : pages(std::make_unique<Pages>()) {
  pages->side = std::clamp(settings.pageSize, kSmallestPageSize, kLargestPageSize);
  pages->maxPages = std::max(settings.maxPages, 1);
  pages->Open();
}

GlyphAtlas::~GlyphAtlas() = default;

AtlasGlyph GlyphAtlas::Place(FontLibrary& fonts, FontGlyph glyph, int pixelSize, bool sheared) {
  pixelSize = std::clamp(pixelSize, 1, LargestPixelSize());
  const uint64_t key = PlacementKey(glyph, pixelSize, sheared);
  if (auto it = pages->placed.find(key); it != pages->placed.end()) return it->second;

  const GlyphBitmap bitmap = fonts.Rasterise(glyph, pixelSize, sheared);
  // The glyph is kept with its clear border, and drawn with it: the same texels land where they did.
  const int width = bitmap.width + 2 * kBorder, height = bitmap.height + 2 * kBorder;
  AtlasGlyph placed{.width = width, .height = height, .left = bitmap.left - kBorder, .top = bitmap.top + kBorder};
  const int side = pages->side;
  const bool drawable = bitmap.width > 0 && bitmap.height > 0 && width <= side && height <= side;
  if (drawable) {
    const auto [index, spot] = pages->Reserve(width, height, *this);
    Pages::Page& page = pages->page[size_t(index)];
    // Pages start clear and a spot is never reused before a clear, so the border is clear already.
    for (int row = 0; row < bitmap.height; ++row) {
      std::memcpy(page.pixels.data() + size_t(spot.y + kBorder + row) * size_t(side) + size_t(spot.x + kBorder),
                  bitmap.coverage.data() + size_t(row) * size_t(bitmap.width), size_t(bitmap.width));
    }
    page.version = ++pages->lastVersion;
    placed.page = index;
    placed.u0 = static_cast<float>(spot.x) / static_cast<float>(side);
    placed.v0 = static_cast<float>(spot.y) / static_cast<float>(side);
    placed.u1 = static_cast<float>(spot.x + width) / static_cast<float>(side);
    placed.v1 = static_cast<float>(spot.y + height) / static_cast<float>(side);
  }
  pages->placed.emplace(key, placed);
  return placed;
}

void GlyphAtlas::Clear() {
  pages->page.clear();
  pages->placed.clear();
  pages->Open();
  ++pages->epoch;
}

int GlyphAtlas::PageCount() const { return static_cast<int>(pages->page.size()); }

AtlasPage GlyphAtlas::Page(int index) const {
  if (index < 0 || index >= PageCount()) return {};
  const Pages::Page& page = pages->page[size_t(index)];
  return {.width = pages->side, .height = pages->side, .pixels = page.pixels.data(), .version = page.version};
}

uint32_t GlyphAtlas::Epoch() const { return pages->epoch; }

int GlyphAtlas::LargestPixelSize() const { return std::min(kLargestGlyphPixels, pages->side / kEmsAPageHolds); }

}  // namespace flickwell::inline platform
