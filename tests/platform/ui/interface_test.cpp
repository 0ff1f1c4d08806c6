/*
 * Drives an Interface with no window. Pointer and key events are pushed into a queue and take
 * effect when the device steps, which Frame does once. The fixture holds a device with a canvas at
 * its root, and the tests add nodes to it inside Device::Run. They then check laid-out rectangles,
 * clicks, text and, for the sliced image, the vertices in a draw list. Much of the expected
 * geometry follows from two pixels to a unit and from y growing downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/bidi.h"
#include "platform/native/null_text_input.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"

namespace flickwell::ui {
namespace {

// A headless phone-sized device with one canvas, driven by synthetic pointer and key events.
class InterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resources are found from the test program's own place, one level above its folder, so
    // the working directory doesn't matter.
    BuiltInResources::SetFolder(
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
    ui.SetOutputSize(780, 1688);  // a 390 x 844 layout at two pixels a unit
    device.Run([&] {
      root = &device.CreateNode("Canvas");
      root->Add<Canvas>();
    });
  }
  Node& Make(const std::string& name, Node* parent, RectBox box) {
    Node* made = nullptr;
    device.Run([&] {
      // With no parent given the node goes under the canvas. A node made later lies over its
      // earlier siblings, so the order of the calls decides which one a pointer hits.
      made = &device.CreateNode(name, parent ? parent : root);
      made->SetBox(box);
      // The image is enough to make the box stop a pointer, even when the node has no control on
      // it.
      made->Add<Image>();
    });
    return *made;
  }
  void Frame() { device.Step(1.0 / 60); }
  void Tap(Node& node) {
    Vec2 at = ui.PixelCentre(node);
    // Down and up share the pointer id 1 and are handled in one step, so a tap takes a single
    // frame.
    input.Push({InputEvent::Kind::PointerDown, 1, at});
    input.Push({InputEvent::Kind::PointerUp, 1, at});
    Frame();
  }
  void Type(const std::string& text) {
    InputEvent event{InputEvent::Kind::TextTyped};
    event.text = text;
    input.Push(event);
    Frame();
  }
  void Press(Key key, bool control = false) {
    InputEvent event{InputEvent::Kind::KeyDown};
    event.key = key;
    event.control = control;
    input.Push(event);
    Frame();
  }

  Device device;
  InputQueue input;
  NullTextInput keyboard;
  // Built from the three members above, so it must stay below them to be made after them and
  // destroyed first.
  Interface ui{device, nullptr, &input, &keyboard};
  Node* root = nullptr;
};

TEST_F(InterfaceTest, LaysOutAnchorsAndScalesToTheOutput) {
  // Anchored along the parent's bottom edge, where y is 1, over its full width. The size of -20
  // makes it 390 - 20 = 370 wide, and the position lifts it by 10 units, so its top is at 844 - 10
  // - 50 = 784.
  Node& bar = Make("bar", nullptr, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 50}});
  Node& inner = Make("inner", &bar, RectBox::Centred({40, 20}, {5, 0}));
  ui.Layout();
  EXPECT_EQ(bar.LaidOutRect(), (Rect{10, 844 - 10 - 50, 370, 50}));
  // Centred in the bar and moved 5 to the right: x is 10 + 185 - 20 + 5 = 180, and y is 784 + (50
  // - 20) / 2 = 799.
  EXPECT_EQ(inner.LaidOutRect(), (Rect{10 + 185 - 20 + 5, 784 + 15, 40, 20}));
  // The centre in layout units times two, as the output is twice the size of the layout.
  EXPECT_EQ(ui.PixelCentre(inner), (Vec2{(10 + 185 + 5) * 2.f, (784 + 25) * 2.f}));
}

TEST_F(InterfaceTest, AButtonClicksOnlyWhenPressedAndReleasedOverIt) {
  Node& node = Make("button", nullptr, RectBox::Centred({200, 60}));
  Node& cover = Make("cover", nullptr, RectBox::Centred({200, 60}, {0, 200}));
  int clicks = 0;
  device.Run([&] { node.Add<Button>().onClick.Add([&] { clicks += 1; }); });
  Frame();
  Tap(node);
  EXPECT_EQ(clicks, 1);
  // Pressed, then dragged off and released elsewhere: no click.
  input.Push({InputEvent::Kind::PointerDown, 1, ui.PixelCentre(node)});
  // The cover's centre is 200 units away and both are 60 high, so they don't overlap and the
  // finger has truly left the button.
  input.Push({InputEvent::Kind::PointerMove, 1, ui.PixelCentre(cover)});
  input.Push({InputEvent::Kind::PointerUp, 1, ui.PixelCentre(cover)});
  Frame();
  EXPECT_EQ(clicks, 1);
  // Something drawn on top takes the press; a disabled button takes none.
  Node& over = Make("over", nullptr, RectBox::Centred({300, 300}));
  // Aimed at the button's centre, which the new node covers. That node has no button, yet it still
  // keeps the press from reaching the one below.
  Tap(node);
  EXPECT_EQ(clicks, 1);
  // With the covering node gone, only the disabled state can stop the next tap.
  device.Run([&] { device.Destroy(&over); });
  Frame();
  node.Get<Button>()->SetInteractable(false);
  Tap(node);
  EXPECT_EQ(clicks, 1);
}

// A settling button takes no press that begins before its moment is over, also one lifted after it; a
// press from code is not a finger's and counts.
TEST_F(InterfaceTest, ASettlingButtonTakesNoPressThatBeganTooSoon) {
  Node& node = Make("button", nullptr, RectBox::Centred({200, 60}));
  int clicks = 0;
  device.Run([&] { node.Add<Button>().onClick.Add([&] { clicks += 1; }); });
  Frame();
  auto* button = node.Get<Button>();
  // From here 0.3 seconds must pass before a finger's press counts; a tap takes only one frame of
  // 1/60.
  device.Run([&] { button->SettleFor(0.3f); });
  Tap(node);
  EXPECT_EQ(clicks, 0) << "a press at once";
  input.Push({InputEvent::Kind::PointerDown, 1, ui.PixelCentre(node)});
  // Handles the press by itself, while the button is still settling.
  Frame();
  // Thirty frames are half a second, so the release comes when the button has settled. What counts
  // is when the press began.
  for (int frame = 0; frame < 30; ++frame) Frame();
  input.Push({InputEvent::Kind::PointerUp, 1, ui.PixelCentre(node)});
  Frame();
  EXPECT_EQ(clicks, 0) << "a press that began too soon and was lifted later";
  Tap(node);
  EXPECT_EQ(clicks, 1) << "a press once settled";
  // Starts a new wait, so the call below is made while a finger's press would be refused.
  device.Run([&] { button->SettleFor(0.3f); });
  device.Run([&] { button->Press(); });
  EXPECT_EQ(clicks, 2) << "a press from code";
}

TEST_F(InterfaceTest, AFieldTakesTypingPastingAndLimits) {
  Node& box = Make("field", nullptr, RectBox::Centred({300, 48}));
  InputField* field = nullptr;
  std::vector<Text> changes;
  device.Run([&] {
    // The text is drawn by a label on a child node, while the field and its tappable area are on
    // the box; textLabel ties the two together.
    Node& shown = device.CreateNode("text", &box);
    shown.SetBox(RectBox::Fill());
    auto& label = shown.Add<Label>();
    field = &box.Add<InputField>();
    field->textLabel = label.Self<Label>();
    field->characterLimit = 8;
    field->onValueChanged.Add([&](const Text& text) { changes.push_back(text); });
  });
  Frame();
  Type("x");
  EXPECT_TRUE(field->GetText().empty()) << "typing reaches only the field in use";
  Tap(box);
  ASSERT_TRUE(field->IsFocused());
  Type("Ana");
  // Six bytes of UTF-8 that count as three characters towards the limit.
  Type("\xD8\xB9\xD9\x84\xD9\x8A");  // three Arabic letters
  EXPECT_EQ(field->GetText(), u"Ana\u0639\u0644\u064A");
  Press(Key::Backspace);
  // Backspace takes the letter typed last, which for Arabic is the leftmost one on the screen.
  EXPECT_EQ(field->GetText(), u"Ana\u0639\u0644");
  keyboard.SetClipboardText("Smith and more");
  Press(Key::V, true);
  // Five characters are there and eight are allowed, so three of the pasted text fit.
  EXPECT_EQ(field->GetText(), u"Ana\u0639\u0644Smi") << "the limit cuts what is pasted";
  // Selects everything, so that the cut after it empties the field and leaves its text on the
  // clipboard.
  Press(Key::A, true);
  Press(Key::X, true);
  EXPECT_TRUE(field->GetText().empty());
  EXPECT_EQ(keyboard.ClipboardText(), "Ana\xD8\xB9\xD9\x84Smi");
  // Two typings, the backspace, the paste and the cut. Selecting changes no text, and the "x"
  // never arrived.
  EXPECT_EQ(changes.size(), 5u);
  field->SetTextWithoutNotify(u"quiet");
  EXPECT_EQ(changes.size(), 5u);
}

TEST_F(InterfaceTest, AStackFitsItsContentAndAScrollViewStopsAtItsEnds) {
  // Runs along the parent's top edge, where y is 0, at full width and 200 units high.
  Node& view = Make("view", nullptr, {{0, 0}, {1, 0}, {0, 0}, {}, {0, 200}});
  Node* content = nullptr;
  ScrollView* scroller = nullptr;
  device.Run([&] {
    view.Add<ClipRect>();
    scroller = &view.Add<ScrollView>();
    content = &device.CreateNode("content", &view);
    // The height of 0 is only a start; fitContent below makes the stack set it from its rows.
    content->SetBox({{0, 0}, {1, 0}, {0, 0}, {}, {0, 0}});
    auto& stack = content->Add<LinearLayout>();
    stack.fitContent = true;
    stack.spacing = 10;
    for (int i = 0; i < 6; ++i) {
      Node& row = device.CreateNode("row", content);
      row.SetSize({0, 50});
      row.Add<Image>();
    }
    scroller->content = content->Self();
  });
  Frame();
  EXPECT_EQ(content->LaidOutRect().height, 6 * 50 + 5 * 10);
  // Rows go downwards from the top, so the third begins after two rows and two gaps: 2 * (50 +
  // 10).
  EXPECT_EQ(content->Children()[2]->LaidOutRect().y, 120);
  // Events are in pixels: this is the point (50, 150) in units, inside the view.
  input.Push({InputEvent::Kind::PointerDown, 1, {100, 300}});
  // The moves add up to 800 pixels or 400 units, far more than the 150 units by which the content
  // is taller than the view.
  for (int step = 1; step <= 20; ++step) input.Push({InputEvent::Kind::PointerMove, 1, {100, 300.f - step * 40}});
  input.Push({InputEvent::Kind::PointerUp, 1, {100, -500}});
  Frame();
  EXPECT_EQ(content->Box().position.y, -(350 - 200)) << "dragged far past the end, it stops at the last row";
  // Two more seconds, in which neither momentum nor a spring back may move it off its end.
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_EQ(content->Box().position.y, -150);
}

TEST_F(InterfaceTest, LabelsReportBestFitAndLineStarts) {
  Node& box = Make("box", nullptr, RectBox::Centred({120, 60}));
  Label* label = nullptr;
  device.Run([&] {
    label = &box.Add<Label>();
    label->SetText(u"one two three four five six seven");
    label->bestFit = true;
    label->minSize = 8;
    label->maxSize = 30;
  });
  Frame();
  device.Run([&] {
    // The text is too long for the box at 30, so best fit has to choose a smaller size.
    EXPECT_LT(label->FontSizeUsed(), 30);
    auto starts = label->LineStarts();
    // Each entry is where a line begins in the text; the first is 0 and there are more because the
    // text wraps.
    ASSERT_GT(starts.size(), 1u);
    EXPECT_EQ(starts[0], 0u);
  });
}

// The rules in Arabic: each paragraph's label asks the stack for the height of the lines it draws, joined.
// Its letters standing alone are wider: in a box just wide enough for the joined line they would take two.
TEST_F(InterfaceTest, AnArabicParagraphAsksForTheHeightItIsDrawnIn) {
  const Text words =
      u"\u0623\u062F\u062E\u0644 \u0625\u062D\u062F\u0649 \u0642\u0637\u0639\u0643 \u0623\u0648 "
      u"\u0627\u0644\u0645\u0644\u0643\u0629";
  float joinedWidth = 0;
  device.Run([&] {
    GlyphAtlas& atlas = CurrentGlyphAtlas();
    // The width of the line as it is drawn, measured without wrapping. The box is made from it and
    // not from a fixed number, so the test doesn't hang on a font's exact metrics.
    joinedWidth =
        LayoutText(BuiltInResources::Fonts(), atlas, JoinArabicLetters(words), {.size = 16, .wrap = false}).width;
    // Makes sure that the test can tell the two apart: were the separate letters no wider than the
    // box, measuring them would give one line as well.
    ASSERT_GT(LayoutText(BuiltInResources::Fonts(), atlas, words, {.size = 16, .wrap = false}).width, joinedWidth + 4);
  });
  // Two units to spare keep rounding from wrapping the joined line, and are fewer than the four by
  // which the separate letters are wider.
  Node& box = Make("box", nullptr, RectBox::Centred({joinedWidth + 2, 400}));
  Label* label = nullptr;
  device.Run([&] {
    label = &box.Add<Label>();
    label->fontSize = 16;
    label->SetText(words);
  });
  Frame();
  device.Run([&] {
    const TextLayout& drawn = label->Layout();
    EXPECT_EQ(drawn.lines.size(), 1u);
    // The height asked for at the box's width must be that of the one line drawn, rounded up to a
    // whole unit. Measured with separate letters it would be two lines.
    EXPECT_EQ(label->PreferredHeight(joinedWidth + 2), std::ceil(drawn.height));
  });
}

// A button's nine slices meet on whole pixels as drawn, at its own size and while it swells or shrinks:
// an edge between pixels leaves a hairline across it in a rasteriser that is not watertight.
TEST_F(InterfaceTest, ASlicedImageMeetsOnWholePixelsWhileItSwells) {
  // The uneven width keeps the edges from falling on whole pixels by chance.
  Node& node = Make("button", nullptr, RectBox::Centred({260.3f, 52}));
  Frame();
  device.Run([&] {
    auto& image = *node.Get<Image>();
    image.sprite = BuiltInResources::SpriteOf("art/ui/button", 48);
    image.kind = Image::Kind::Sliced;
    const Rect& r = node.LaidOutRect();
    // At 1.846 pixels to a unit the button is about 480.5 by 96 pixels, so its corners land on
    // whole pixels only if Paint puts them there.
    const float scale = 2 * 0.923f;  // pixels to a unit on a dense small phone
    for (const float swell : {1.f, 1.013f, 1.06f, 0.9f}) {
      DrawList list;
      // The rectangle is handed over in pixels, already scaled; the scale and the swell are passed
      // beside it.
      PaintContext context{
          list, {r.x * scale, r.y * scale, r.width * scale, r.height * scale}, scale, 1, {swell, swell}};
      image.Paint(context);
      ASSERT_FALSE(list.Batches().empty());
      int off = 0, vertices = 0;
      for (const DrawBatch& batch : list.Batches())
        for (const Vertex& vertex : batch.vertices) {
          vertices += 1;
          // The margin of a thousandth of a pixel allows for float rounding only.
          if (std::abs(vertex.x - std::round(vertex.x)) > 1e-3f || std::abs(vertex.y - std::round(vertex.y)) > 1e-3f)
            off += 1;
        }
      // Nine slices need at least four corners each. This also keeps the check below from passing
      // on an image that was drawn as one piece.
      EXPECT_GE(vertices, 9 * 4) << "at " << swell;
      EXPECT_EQ(off, 0) << vertices << " corners, " << off << " between pixels, at a swell of " << swell;
    }
  });
}

}  // namespace
}  // namespace flickwell::ui
