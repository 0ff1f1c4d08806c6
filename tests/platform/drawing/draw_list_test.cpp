#include <gtest/gtest.h>

#include "platform/drawing.h"

namespace flickwell {
namespace {

const Rect kWhole{0, 0, 1, 1};

TEST(DrawList, ConsecutiveQuadsOfOneTextureAndClipShareABatch) {
  Texture a(Picture{1, 1, {255, 255, 255, 255}}), b(Picture{1, 1, {255, 255, 255, 255}});
  DrawList list;
  list.Quad(&a, Rect{0, 0, 10, 10}, kWhole, Color{});
  list.Quad(&a, Rect{10, 0, 10, 10}, kWhole, Color{});
  list.Quad(&b, Rect{0, 0, 5, 5}, kWhole, Color{});
  list.Quad(&a, Rect{0, 0, 5, 5}, kWhole, Color{});  // back to a: order must hold, so a new batch
  list.SetClip(Rect{0, 0, 50, 50});
  list.Quad(&a, Rect{0, 0, 5, 5}, kWhole, Color{});
  list.Quad(&a, Rect{0, 0, 5, 5}, kWhole, Color{});
  list.SetClip(Rect{0, 0, 60, 50});
  list.Quad(&a, Rect{0, 0, 5, 5}, kWhole, Color{});
  list.SetClip(std::nullopt);
  list.Quad(nullptr, Rect{0, 0, 5, 5}, kWhole, Color{});

  const struct {
    const Texture* texture;
    std::optional<Rect> clip;
    size_t quads;
  } expected[] = {{&a, {}, 2},     {&b, {}, 1}, {&a, {}, 1}, {&a, Rect{0, 0, 50, 50}, 2}, {&a, Rect{0, 0, 60, 50}, 1},
                  {nullptr, {}, 1}};
  ASSERT_EQ(list.Batches().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const DrawBatch& batch = list.Batches()[i];
    EXPECT_EQ(batch.texture, expected[i].texture) << i;
    EXPECT_EQ(batch.clip, expected[i].clip) << i;
    EXPECT_EQ(batch.vertices.size(), expected[i].quads * 4) << i;
    EXPECT_EQ(batch.indices.size(), expected[i].quads * 6) << i;
  }
  // The second quad of a batch points at its own corners.
  EXPECT_EQ(list.Batches()[0].indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  list.Clear();
  EXPECT_TRUE(list.Batches().empty());
}

// Cards with a label each: the second card joins the first card's batch and its label the first label's,
// for nothing drawn in between lies under them; a label on a card drawn later keeps its order.
TEST(DrawList, AQuadJoinsAnEarlierBatchOfItsPictureWhenNothingSinceLiesUnderIt) {
  Texture card(Picture{1, 1, {255, 255, 255, 255}}), glyphs(Picture{1, 1, {255, 255, 255, 255}});
  DrawList list;
  list.Quad(&card, Rect{0, 0, 100, 40}, kWhole, Color{});
  list.Quad(&glyphs, Rect{10, 10, 30, 20}, kWhole, Color{});
  list.Quad(&card, Rect{0, 50, 100, 40}, kWhole, Color{});
  list.Quad(&glyphs, Rect{10, 60, 30, 20}, kWhole, Color{});
  ASSERT_EQ(list.Batches().size(), 2u);
  EXPECT_EQ(list.Batches()[0].vertices.size(), 8u);
  EXPECT_EQ(list.Batches()[1].vertices.size(), 8u);
  // A card over the first label must come after it.
  list.Quad(&card, Rect{0, 0, 50, 50}, kWhole, Color{});
  ASSERT_EQ(list.Batches().size(), 3u);
  EXPECT_EQ(list.Batches()[2].texture, &card);
}

TEST(DrawList, QuadCornersRunClockwiseFromTheTopLeft) {
  DrawList list;
  list.Quad(nullptr, Rect{10, 20, 30, 40}, Rect{0.25f, 0.5f, 0.5f, 0.25f}, Color::Hex(0x336699, 0.5f));
  const auto& corners = list.Batches()[0].vertices;
  const float expected[4][4] = {
      {10, 20, 0.25f, 0.5f}, {40, 20, 0.75f, 0.5f}, {40, 60, 0.75f, 0.75f}, {10, 60, 0.25f, 0.75f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(corners[i].x, expected[i][0]) << i;
    EXPECT_EQ(corners[i].y, expected[i][1]) << i;
    EXPECT_EQ(corners[i].u, expected[i][2]) << i;
    EXPECT_EQ(corners[i].v, expected[i][3]) << i;
    EXPECT_EQ(corners[i].color, 0x80996633u) << i;
  }
}

TEST(DrawList, DrawingInsideAnEmptyClipOrWithBrokenTrianglesIsLeftOut) {
  DrawList list;
  list.SetClip(Rect{5, 5, 0, 10});
  list.Quad(nullptr, Rect{0, 0, 10, 10}, kWhole, Color{});
  EXPECT_TRUE(list.Batches().empty());

  list.SetClip(std::nullopt);
  list.Quad(nullptr, Rect{0, 0, 10, 10}, kWhole, Color{});
  std::vector<Vertex> fan = {{0, 0, 0, 0, 1}, {1, 0, 0, 0, 2}, {1, 1, 0, 0, 3}};
  list.Triangles(nullptr, fan, {0, 1, 2, 0, 2, 3, 2, 1, -1, 2, 1});
  ASSERT_EQ(list.Batches().size(), 1u);
  // Appended after the quad's four corners; the triangles naming a missing corner and the
  // incomplete tail are gone.
  EXPECT_EQ(list.Batches()[0].vertices.size(), 7u);
  EXPECT_EQ(std::vector<int>(list.Batches()[0].indices.begin() + 6, list.Batches()[0].indices.end()),
            (std::vector<int>{4, 5, 6}));
  list.Triangles(nullptr, fan, {0, 1, 5});
  EXPECT_EQ(list.Batches()[0].vertices.size(), 7u);
}

}  // namespace
}  // namespace flickwell
