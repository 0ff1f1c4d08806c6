#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/font.h"
#include "platform/sdl/sdl_surface_renderer.h"

namespace flickwell {
namespace {

const Rect kWhole{0, 0, 1, 1};

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << " " << c.g << " " << c.b << " " << c.a << ")";
}

Rgba At(const Picture& picture, int x, int y) {
  const uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool Near(Rgba a, Rgba b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2 && std::abs(a.a - b.a) <= 2;
}

Picture Plain(int width, int height, Rgba colour) {
  Picture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    picture.pixels.insert(picture.pixels.end(),
                          {uint8_t(colour.r), uint8_t(colour.g), uint8_t(colour.b), uint8_t(colour.a)});
  return picture;
}

std::unique_ptr<SdlSurfaceRenderer> Open(int width, int height) {
  std::string error;
  auto renderer = SdlSurfaceRenderer::Create(width, height, &error);
  EXPECT_TRUE(renderer) << error;
  return renderer;
}

TEST(SdlSurfaceRenderer, DrawsColoursTexturesBlendingAndClips) {
  auto renderer = Open(64, 32);
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->Width(), 64);
  EXPECT_EQ(renderer->Height(), 32);
  Texture texture(Plain(4, 4, {255, 255, 0, 255}));
  DrawList list;
  list.Quad(nullptr, Rect{0, 0, 16, 16}, kWhole, Color::Hex(0xFF0000));
  list.Quad(&texture, Rect{16, 0, 16, 16}, kWhole, Color{1, 1, 1, 1});
  list.Quad(&texture, Rect{32, 0, 16, 16}, kWhole, Color{0, 1, 1, 1});  // tinted: yellow times cyan
  list.Quad(nullptr, Rect{48, 0, 16, 16}, kWhole, Color::Hex(0xFFFFFF, 0.5f));
  list.SetClip(Rect{0, 16, 8, 16});
  list.Quad(nullptr, Rect{0, 16, 64, 16}, kWhole, Color::Hex(0x00FF00));
  renderer->Draw(list, Color::Hex(0x000080));
  // The two plain quads share a call, for the textured ones between them lie beside, not under.
  EXPECT_EQ(renderer->DrawCalls(), 3);

  auto picture = renderer->ReadPixels();
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 64);
  const struct {
    int x, y;
    Rgba colour;
  } expected[] = {
      {8, 8, {255, 0, 0, 255}},  {24, 8, {255, 255, 0, 255}},
      {40, 8, {0, 255, 0, 255}}, {56, 8, {128, 128, 191, 255}},  // half white over the navy clear colour
      {4, 24, {0, 255, 0, 255}}, {20, 24, {0, 0, 128, 255}},     // outside the clip: the clear colour
  };
  for (const auto& e : expected)
    EXPECT_PRED2(Near, At(*picture, e.x, e.y), e.colour)
        << "at " << e.x << "," << e.y << ": " << At(*picture, e.x, e.y);
}

TEST(SdlSurfaceRenderer, UploadsAgainWhenATextureChangesAndLetsUnusedOnesGo) {
  auto renderer = Open(8, 8);
  ASSERT_TRUE(renderer);
  auto texture = std::make_unique<Texture>(Plain(2, 2, {255, 0, 0, 255}));
  DrawList list;
  list.Quad(texture.get(), Rect{0, 0, 8, 8}, kWhole, Color{});
  renderer->Draw(list, Color{});
  EXPECT_PRED2(Near, At(*renderer->ReadPixels(), 4, 4), (Rgba{255, 0, 0, 255}));

  texture->Replace(Plain(3, 3, {0, 0, 255, 255}));
  renderer->Draw(list, Color{});
  EXPECT_PRED2(Near, At(*renderer->ReadPixels(), 4, 4), (Rgba{0, 0, 255, 255}));

  // A new texture in the old one's memory is still a new texture.
  texture.reset();
  texture = std::make_unique<Texture>(Plain(3, 3, {0, 255, 0, 255}));
  list.Clear();
  list.Quad(texture.get(), Rect{0, 0, 8, 8}, kWhole, Color{});
  renderer->Draw(list, Color{});
  EXPECT_PRED2(Near, At(*renderer->ReadPixels(), 4, 4), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(renderer->CachedTextures(), 2u);

  DrawList nothing;
  for (uint64_t frame = 0; frame <= SdlRenderer::kEvictAfterFrames; ++frame) renderer->Draw(nothing, Color{});
  EXPECT_EQ(renderer->CachedTextures(), 0u);

  Texture broken(Picture{4, 4, {1, 2, 3}});  // fewer pixels than its size says: never drawn
  list.Clear();
  list.Quad(&broken, Rect{0, 0, 8, 8}, kWhole, Color{});
  renderer->Draw(list, Color::Hex(0x102030));
  EXPECT_EQ(renderer->DrawCalls(), 0);
  EXPECT_PRED2(Near, At(*renderer->ReadPixels(), 4, 4), (Rgba{16, 32, 48, 255}));
}

// A stroke one texel thin, as a dash is at small sizes, drawn at a scale that makes its quad a little under a
// pixel tall: it still leaves ink, wherever on the pixel grid the text lands.
TEST(SdlSurfaceRenderer, DrawsAThinDashAtAFractionalScale) {
  const float scale = 12.f / 13.f;  // a 360-pixel-wide phone
  const TextSettings settings{.size = 14, .scale = scale, .width = 200, .height = 40};
  // The build copies the fonts beside the programs: bin/../resources/fonts.
  const auto program = std::filesystem::read_symlink("/proc/self/exe");
  FontLibrary fonts((program.parent_path().parent_path() / "resources" / "fonts").string());
  GlyphAtlas atlas;
  const TextLayout layout = LayoutText(fonts, atlas, u"\u0430 \u2014 \u0431", settings);
  ASSERT_EQ(layout.quads.size(), 3u);
  const GlyphQuad& dash = layout.quads[1];
  // White glyphs whose alpha is the coverage, as labels draw them.
  const AtlasPage glyphs = atlas.Page(dash.page);
  Picture white = Plain(glyphs.width, glyphs.height, {255, 255, 255, 255});
  for (int i = 0; i < glyphs.width * glyphs.height; ++i) white.pixels[size_t(i) * 4 + 3] = glyphs.pixels[i];
  const Texture page(std::move(white));
  auto renderer = Open(200, 40);
  ASSERT_TRUE(renderer);
  for (float offset : {0.f, 0.25f, 0.384f, 0.5f, 0.75f, 0.9f}) {
    DrawList list;
    for (const GlyphQuad& quad : layout.quads) {
      ASSERT_EQ(quad.page, dash.page);
      const Rect area{quad.x0 * scale, offset + quad.y0 * scale, (quad.x1 - quad.x0) * scale,
                      (quad.y1 - quad.y0) * scale};
      list.Quad(&page, area, Rect{quad.u0, quad.v0, quad.u1 - quad.u0, quad.v1 - quad.v0}, Color{1, 1, 1, 1});
    }
    renderer->Draw(list, Color::Hex(0x000000));
    const auto picture = renderer->ReadPixels();
    ASSERT_TRUE(picture);
    int ink = 0;
    const int middle = int(std::lround(offset + (dash.y0 + dash.y1) / 2 * scale));
    for (int y = std::max(middle - 3, 0); y <= middle + 3; ++y) {
      for (int x = int(dash.x0 * scale) + 1; x < int(dash.x1 * scale) - 1; ++x) ink += At(*picture, x, y).r;
    }
    EXPECT_GT(ink, 255 * 4) << "offset " << offset;
  }
}

TEST(SdlSurfaceRenderer, RefusesImpossibleSizes) {
  std::string error;
  EXPECT_FALSE(SdlSurfaceRenderer::Create(0, 10, &error));
  EXPECT_NE(error.find("0 by 10"), std::string::npos) << error;
}

}  // namespace
}  // namespace flickwell
