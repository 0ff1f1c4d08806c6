#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/ui/interface.h"
#include "platform/world.h"

namespace flickwell {
namespace {

constexpr float kPixelTolerance = 1e-3f;

void ExpectNear(Vec2 actual, Vec2 expected, const char* what, float tolerance = kPixelTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// A device with a headless interface of a portrait phone, so cameras know their output.
class WorldTest : public ::testing::Test {
 protected:
  WorldTest() : interface(std::make_unique<ui::Interface>(device, nullptr, nullptr, nullptr)) {
    interface->SetOutputSize(390, 844);
  }
  Camera& AddCamera(Vec2 position, float rotation = 0, Node* parent = nullptr) {
    Node& node = device.CreateNode("camera", parent);
    node.localPosition = position;
    node.localRotation = rotation;
    return node.Add<Camera>();
  }
  std::vector<Vertex> Painted() {
    DrawList list;
    PaintWorld(device, list, interface->OutputSize());
    std::vector<Vertex> vertices;
    for (const DrawBatch& batch : list.Batches())
      for (int index : batch.indices) vertices.push_back(batch.vertices[index]);
    return vertices;
  }

  Device device;
  std::unique_ptr<ui::Interface> interface;
};

TEST_F(WorldTest, BothPlayersSeeTheBoardOneUnitBelowTheMiddle) {
  // The match controller's object carries the camera. Under its parent it takes one of two local
  // positions, the second player's turned round.
  device.Run([&] {
    Node& parent = device.CreateNode("match");
    parent.localPosition = {960, 832.5f};
    const struct {
      Vec2 local;
      float rotation;
      Vec2 ownBaseLine, theirBaseLine;  // world points that must show below and above the middle
    } players[] = {{{-960, -831.5f}, 0, {0, -4.1f}, {0, 4.1f}}, {{-960, -833.5f}, 180, {0, 4.1f}, {0, -4.1f}}};
    for (const auto& player : players) {
      Camera& camera = AddCamera(player.local, player.rotation, &parent);
      ViewMapping view = camera.Mapping();
      float unitPixels = 844.f / 10;  // the default half height of 5 units fills 422 pixels
      ExpectNear(view.ToPixels({0, 0}), {195, 422 + unitPixels}, "the board's centre");
      EXPECT_GT(view.ToPixels(player.ownBaseLine).y, 422) << player.rotation;
      EXPECT_LT(view.ToPixels(player.theirBaseLine).y, 422) << player.rotation;
      device.Destroy(&camera.GetNode());
    }
  });
}

TEST_F(WorldTest, ScreenAndWorldPointsMapBothWaysThroughTheMainCamera) {
  device.Run([&] {
    Camera& plain = AddCamera({0, 0});
    Camera& turned = AddCamera({2, -1}, 90);
    turned.orthographicSize = 2;
    turned.main = true;
    // With the view turned a quarter, the screen's right edge looks along the world's +y.
    ExpectNear(ScreenToWorld({390, 422}), {2, -1 + 2 * 195.f / 422}, "right edge");
    ExpectNear(ScreenToWorld({195, 0}), {0, -1}, "top edge");
    for (Vec2 pixels : {Vec2{0, 0}, Vec2{390, 844}, Vec2{17, 600}})
      ExpectNear(WorldToScreen(ScreenToWorld(pixels)), pixels, "round trip");

    turned.GetNode().Hide();  // a hidden camera gives way to the first active one
    EXPECT_EQ(Camera::Main(device), &plain);
    ExpectNear(plain.ViewSize(), {10 * 390.f / 844, 10}, "view size follows the output's aspect");
    plain.SetEnabled(false);
    EXPECT_EQ(Camera::Main(device), nullptr);
    EXPECT_THROW(ScreenToWorld({0, 0}), std::logic_error);
  });
}

TEST_F(WorldTest, ViewsDrawInSortingOrderAndHiddenOnesNot) {
  device.Run([&] {
    AddCamera({0, 0});
    auto add = [&](const char* name, int order, Color color) -> SpriteView& {
      SpriteView& view = device.CreateNode(name).Add<SpriteView>();
      view.size = {1, 1};
      view.sortingOrder = order;
      view.color = color;
      return view;
    };
    add("top", 5, Color::Hex(0xFF0000));
    add("bottom", -1, Color::Hex(0x00FF00));
    add("hidden", 0, Color::Hex(0x0000FF)).GetNode().Hide();
    add("disabled", 0, Color::Hex(0xFFFF00)).SetEnabled(false);
    LineView& line = device.CreateNode("line").Add<LineView>();
    line.SetPoints({0, 0}, {1, 0});
    line.startColor = line.endColor = Color::Hex(0xFFFFFF);
  });
  auto vertices = Painted();
  ASSERT_EQ(vertices.size(), 18u);  // three quads of two triangles
  EXPECT_EQ(vertices[0].color, Color::Hex(0x00FF00).Packed());
  EXPECT_EQ(vertices[6].color, Color::Hex(0xFFFFFF).Packed());
  EXPECT_EQ(vertices[12].color, Color::Hex(0xFF0000).Packed());
}

TEST_F(WorldTest, SpriteTakesItsSizeFromItsTexelsItsNodeAndItsPivot) {
  auto texture = std::make_shared<Texture>(Picture{200, 100, std::vector<uint8_t>(200 * 100 * 4)});
  device.Run([&] {
    AddCamera({0, 0});  // 84.4 pixels per unit
    Node& node = device.CreateNode("striker");
    node.localPosition = {1, 0};
    node.localScale = {2, 2};
    node.localRotation = 90;
    SpriteView& view = node.Add<SpriteView>();
    view.sprite.texture = texture;
    view.sprite.pivot = {0, 0};  // the picture's top left stands on the node
    view.flipX = true;
    EXPECT_EQ(view.Size(), (Vec2{2, 1}));  // 200 x 100 texels at 100 per unit
  });
  DrawList list;
  PaintWorld(device, list, {390, 844});
  ASSERT_EQ(list.Batches().size(), 1u);
  const auto& batch = list.Batches()[0];
  EXPECT_EQ(batch.texture, texture.get());
  // Scaled to 4 x 2 units and turned a quarter: the top edge runs up the screen, the left edge leftwards.
  const float unit = 84.4f;
  Vec2 at{195 + unit, 422};
  const Vec2 corners[4] = {at, at + Vec2{0, -4 * unit}, at + Vec2{2 * unit, -4 * unit}, at + Vec2{2 * unit, 0}};
  for (int i = 0; i < 4; ++i) ExpectNear({batch.vertices[i].x, batch.vertices[i].y}, corners[i], "corner", 1e-2f);
  EXPECT_EQ(batch.vertices[0].u, 1);  // flipped across
  EXPECT_EQ(batch.vertices[1].u, 0);
}

TEST_F(WorldTest, AimLineWidensAndFadesFromStartToEnd) {
  device.Run([&] {
    Camera& camera = AddCamera({0, 0});
    camera.orthographicSize = 422;  // one pixel per unit
    Node& striker = device.CreateNode("striker");
    striker.localPosition = {10, 0};
    striker.localRotation = 90;
    LineView& line = striker.Add<LineView>();
    line.worldSpace = false;  // from the striker along its own x, which points up the world
    line.SetPoints({0, 0}, {100, 0});
    line.startWidth = 4;
    line.endWidth = 20;
    line.startColor = Color::Hex(0xFFFFFF);
    line.endColor = Color::Hex(0xFFFFFF, 0);
  });
  auto vertices = Painted();
  ASSERT_EQ(vertices.size(), 6u);
  float minX = 1e9f, maxX = -1e9f, nearWidth = 0, farWidth = 0;
  for (const Vertex& v : vertices) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    bool nearEnd = std::abs(v.y - 422) < 0.01f;
    EXPECT_TRUE(nearEnd || std::abs(v.y - 322) < 0.01f) << v.y;
    EXPECT_EQ(v.color, nearEnd ? Color::Hex(0xFFFFFF).Packed() : Color::Hex(0xFFFFFF, 0).Packed());
    float offset = std::abs(v.x - 205);
    (nearEnd ? nearWidth : farWidth) = std::max(nearEnd ? nearWidth : farWidth, offset * 2);
  }
  EXPECT_NEAR(nearWidth, 4, 0.01f);
  EXPECT_NEAR(farWidth, 20, 0.01f);

  device.Run([&] { device.Find("striker")->Get<LineView>()->SetPoints({3, 3}, {3, 3}); });
  EXPECT_TRUE(Painted().empty()) << "a line of no length draws nothing";
}

TEST_F(WorldTest, InstalledPainterDrawsTheWorldUnderTheCanvases) {
  device.Run([&] {
    AddCamera({0, 0});
    device.CreateNode("disc").Add<SpriteView>().size = {1, 1};
    Node& canvas = device.CreateNode("canvas");
    canvas.Add<ui::Canvas>();
    device.CreateNode("panel", &canvas).Add<ui::Image>().color = Color::Hex(0x123456);
  });
  InstallWorldPainter(device, *interface);
  device.Step(1.0 / 60);
  const auto& batches = interface->LastDrawing().Batches();
  ASSERT_FALSE(batches.empty());
  ASSERT_GE(batches[0].vertices.size(), 8u);
  EXPECT_EQ(batches[0].vertices[0].color, Color{}.Packed()) << "the disc comes first";
  EXPECT_EQ(batches[0].vertices[4].color, Color::Hex(0x123456).Packed());
}

}  // namespace
}  // namespace flickwell
