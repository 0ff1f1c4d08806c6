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
      made = &device.CreateNode(name, parent ? parent : root);
      made->SetBox(box);
      made->Add<Image>();
    });
    return *made;
  }
  void Frame() { device.Step(1.0 / 60); }
  void Tap(Node& node) {
    Vec2 at = ui.PixelCentre(node);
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
  Interface ui{device, nullptr, &input, &keyboard};
  Node* root = nullptr;
};

TEST_F(InterfaceTest, LaysOutAnchorsAndScalesToTheOutput) {
  Node& bar = Make("bar", nullptr, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 50}});
  Node& inner = Make("inner", &bar, RectBox::Centred({40, 20}, {5, 0}));
  ui.Layout();
  EXPECT_EQ(bar.LaidOutRect(), (Rect{10, 844 - 10 - 50, 370, 50}));
  EXPECT_EQ(inner.LaidOutRect(), (Rect{10 + 185 - 20 + 5, 784 + 15, 40, 20}));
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
  input.Push({InputEvent::Kind::PointerMove, 1, ui.PixelCentre(cover)});
  input.Push({InputEvent::Kind::PointerUp, 1, ui.PixelCentre(cover)});
  Frame();
  EXPECT_EQ(clicks, 1);
  // Something drawn on top takes the press; a disabled button takes none.
  Node& over = Make("over", nullptr, RectBox::Centred({300, 300}));
  Tap(node);
  EXPECT_EQ(clicks, 1);
  device.Run([&] { device.Destroy(&over); });
  Frame();
  node.Get<Button>()->SetInteractable(false);
  Tap(node);
  EXPECT_EQ(clicks, 1);
}

TEST_F(InterfaceTest, AFieldTakesTypingPastingAndLimits) {
  Node& box = Make("field", nullptr, RectBox::Centred({300, 48}));
  InputField* field = nullptr;
  std::vector<Text> changes;
  device.Run([&] {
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
  Type("\xD8\xB9\xD9\x84\xD9\x8A");  // three Arabic letters
  EXPECT_EQ(field->GetText(), u"Ana\u0639\u0644\u064A");
  Press(Key::Backspace);
  EXPECT_EQ(field->GetText(), u"Ana\u0639\u0644");
  keyboard.SetClipboardText("Smith and more");
  Press(Key::V, true);
  EXPECT_EQ(field->GetText(), u"Ana\u0639\u0644Smi") << "the limit cuts what is pasted";
  Press(Key::A, true);
  Press(Key::X, true);
  EXPECT_TRUE(field->GetText().empty());
  EXPECT_EQ(keyboard.ClipboardText(), "Ana\xD8\xB9\xD9\x84Smi");
  EXPECT_EQ(changes.size(), 5u);
  field->SetTextWithoutNotify(u"quiet");
  EXPECT_EQ(changes.size(), 5u);
}

TEST_F(InterfaceTest, AStackFitsItsContentAndAScrollViewStopsAtItsEnds) {
  Node& view = Make("view", nullptr, {{0, 0}, {1, 0}, {0, 0}, {}, {0, 200}});
  Node* content = nullptr;
  ScrollView* scroller = nullptr;
  device.Run([&] {
    view.Add<ClipRect>();
    scroller = &view.Add<ScrollView>();
    content = &device.CreateNode("content", &view);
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
  EXPECT_EQ(content->Children()[2]->LaidOutRect().y, 120);
  input.Push({InputEvent::Kind::PointerDown, 1, {100, 300}});
  for (int step = 1; step <= 20; ++step) input.Push({InputEvent::Kind::PointerMove, 1, {100, 300.f - step * 40}});
  input.Push({InputEvent::Kind::PointerUp, 1, {100, -500}});
  Frame();
  EXPECT_EQ(content->Box().position.y, -(350 - 200)) << "dragged far past the end, it stops at the last row";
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
    EXPECT_LT(label->FontSizeUsed(), 30);
    auto starts = label->LineStarts();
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
    joinedWidth =
        LayoutText(BuiltInResources::Fonts(), atlas, JoinArabicLetters(words), {.size = 16, .wrap = false}).width;
    ASSERT_GT(LayoutText(BuiltInResources::Fonts(), atlas, words, {.size = 16, .wrap = false}).width, joinedWidth + 4);
  });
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
    EXPECT_EQ(label->PreferredHeight(joinedWidth + 2), std::ceil(drawn.height));
  });
}

}  // namespace
}  // namespace flickwell::ui
