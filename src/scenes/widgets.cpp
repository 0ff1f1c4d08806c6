/*
 * Builds the shared pieces of a screen as nodes with components on them, and hands back the node,
 * component or small struct that the caller needs. The public builders rest on private helpers
 * that make a child node, put a sliced picture on it and fill in a label. Words take a second
 * path: a builder registers its label in the caller's Texts under an identifier, which for text
 * lines, buttons and check boxes is the node's name too. Two private components work on after the
 * build: one sizes check box rows, one moves popups with the scroll.
 */
#include "scenes/widgets.h"

#include "content/arabic_translator_ctrl.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/interface.h"
#include "scenes/texts.h"

namespace flickwell::scenes {

using namespace ui;

namespace {
Sprite Art(const std::string& path, float border = 0) {
  Sprite sprite = BuiltInResources::SpriteOf(path, border);
  return sprite;
}

Image& Sliced(Node& node, const std::string& art, Color color) {
  auto& image = node.Add<Image>();
  image.sprite = Art(art, theme::kCornerTexels);
  image.kind = Image::Kind::Sliced;
  image.color = color;
  return image;
}

Node& Child(Node& parent, const std::string& name) { return parent.GetDevice().CreateNode(name, &parent); }

Label& MakeLabel(Node& node, const LabelOptions& options) {
  auto& label = node.Add<Label>();
  label.fontSize = options.size;
  label.color = options.color;
  label.style = options.style;
  label.horizontal = options.align;
  label.vertical = options.vertical;
  label.bestFit = options.bestFit;
  label.maxSize = options.size;
  // With bestFit the type may shrink to half its size but not below 10: size 18 gives 9 and so 10,
  // size 30 gives 15.
  label.minSize = std::max(10, options.size / 2);
  // Text that starts at the left starts at the right in Arabic.
  if (options.align == HorizontalAlignment::Left) node.tag = content::ArabicTranslatorCtrl::kFlipTag;
  return label;
}
}  // namespace

Node& Child(Node& parent, const std::string& name, const RectBox& box) {
  Node& node = Child(parent, name);
  node.SetBox(box);
  return node;
}

RectBox Top(float y, float height, float inset) { return Box::TopBand(y, height, inset); }

// Turns the output's size into canvas units before handing it on: an output 1080 wide at a scale
// of 3 is 360 units wide. The canvas must be on this component's own node; without it or an
// interface, Fit is not called.
void OutputFit::Refit() {
  auto* interface = ui::Interface::Of(GetDevice());
  auto* canvas = GetNode().Get<Canvas>();
  if (interface && canvas) Fit(interface->OutputSize() / interface->ScaleFor(*canvas));
}

void FitToPhones(Canvas& canvas) {
  // The layout fits the output's height, unless that makes type and targets too small to read or
  // press: a short output (a small phone, a low window) gets more units and scrolls what it can't hold.
  canvas.matchHeight = 1;
  canvas.minScale = theme::kMinScale;
  canvas.designHeight = theme::kDesignHeight;
  // Checked first, so that setting up the same canvas again adds no second scroll.
  if (!canvas.GetNode().Get<CanvasScroll>()) canvas.GetNode().Add<CanvasScroll>();
}

Node& Screen(Device& device, const std::string& name, Texts&, int sortOrder) {
  Node& root = device.CreateNode(name);
  auto& canvas = root.Add<Canvas>();
  canvas.sortOrder = sortOrder;
  FitToPhones(canvas);
  Node& back = Child(root, "Background");
  back.SetBox(RectBox::Fill());
  auto& image = back.Add<Image>();
  image.sprite = Art("art/background");
  image.pointerTarget = true;  // a screen blocks what lies under it
  return root;
}

Node& Card(Node& parent, CardOptions options) {
  Node& card = Child(parent, "Card");
  // The height starts at zero because fitContent below lets the stack set it from what it holds.
  card.SetBox(Box::TopBand(0, 0));
  Sliced(card, "art/ui/card", options.color);
  auto& stack = card.Add<LinearLayout>();
  stack.spacing = options.spacing;
  for (float& side : stack.padding) side = options.padding;
  stack.fitContent = true;
  return card;
}

Label& TextLine(Node& parent, Texts& texts, const std::string& identifier, LabelOptions options) {
  Node& node = Child(parent, identifier);
  node.SetSize({0, options.height});
  Label& label = MakeLabel(node, options);
  texts.Register(identifier, label);
  return label;
}

Label& PlainLabel(Node& parent, const std::string& name, LabelOptions options) {
  Node& node = Child(parent, name);
  node.SetSize({0, options.height});
  return MakeLabel(node, options);
}

// Stacks a caption over an input box. The box is layered: a frame that takes the tap, a clipped
// area inside it, and there the selection, hint, text and caret. The input component sits on the
// frame's node and is handed the inner parts once they all exist.
InputField& Field(Node& parent, Texts& texts, FieldOptions options) {
  Node& group = Child(parent, options.caption.empty() ? "Field" : options.caption);
  group.SetSize({0, theme::kTouch + theme::kCaptionSize + 2 * theme::kCaptionGap});
  auto& stack = group.Add<LinearLayout>();
  stack.spacing = theme::kCaptionGap;
  if (!options.caption.empty())
    TextLine(group, texts, options.caption,
             {.size = theme::kCaptionSize, .color = theme::kInkSoft, .style = FontStyle::Bold, .height = 18});

  Node& box = Child(group, "Input");
  box.SetSize({0, theme::kTouch});
  auto& frame = Sliced(box, "art/ui/field", Color{1, 1, 1, 1});
  frame.pointerTarget = true;
  auto& field = box.Add<InputField>();
  field.pressedScale = 1;
  field.content = options.content;
  field.characterLimit = options.characterLimit;

  Node& area = Child(box, "Text Area");
  area.SetBox(Box::Inside(16, 4, 16, 4));
  // Neither the hint nor the text wraps, so a long entry can run past the area's edge; the clip
  // keeps it inside the frame.
  area.Add<ClipRect>();
  Node& selection = Child(area, "Selection");
  auto& selected = selection.Add<Image>();
  selected.color = theme::kAccent.WithAlpha(0.3f);
  selected.pointerTarget = false;
  // Starts switched off, as the caret does; the input component gets a reference to both below.
  selected.SetEnabled(false);
  Node& hint = Child(area, "Placeholder");
  hint.SetBox(RectBox::Fill());
  auto& hintLabel = MakeLabel(hint, {.size = theme::kBodySize, .color = theme::kInkSoft.WithAlpha(0.6f)});
  hintLabel.wrap = false;
  if (!options.placeholder.empty()) texts.Register(options.placeholder, hintLabel);
  Node& shown = Child(area, "Text");
  shown.SetBox(RectBox::Fill());
  auto& text = MakeLabel(shown, {.size = theme::kBodySize, .color = theme::kInk});
  text.wrap = false;
  Node& caret = Child(area, "Caret");
  auto& bar = caret.Add<Image>();
  bar.color = theme::kAccent;
  bar.pointerTarget = false;
  bar.SetEnabled(false);

  field.textLabel = text.Self<Label>();
  field.placeholder = hintLabel.Self<Label>();
  field.caret = bar.Self<Graphic>();
  field.selection = selected.Self<Graphic>();
  // The frame turns to the accent colour while the field has the focus.
  Ref<Image> frameRef = frame.Self<Image>();
  auto focusArt = Art("art/ui/field_focus", theme::kCornerTexels);
  auto restArt = frame.sprite;
  // The handler is kept in the field's event, so it holds a Ref and tests it rather than keeping a
  // bare reference to the image.
  field.onFocus.Add([frameRef, focusArt] {
    if (frameRef) frameRef->sprite = focusArt;
  });
  field.onEndEdit.Add([frameRef, restArt](const Text&) {
    if (frameRef) frameRef->sprite = restArt;
  });
  return field;
}

namespace {
// Face and button share one node, while the words sit on a child so that they can be inset from
// the face's edges. They may shrink from 18 to 10 to fit a longer translation.
Button& MakeButton(Node& parent, Texts& texts, const std::string& identifier, Color face, Color ink) {
  Node& node = Child(parent, identifier);
  node.SetSize({0, theme::kTouch + 4});
  Sliced(node, "art/ui/button", face);
  auto& button = node.Add<Button>();
  Node& text = Child(node, "Text");
  text.SetBox(Box::Inside(12, 0, 12, 4));
  auto& label = MakeLabel(
      text,
      {.size = 18, .color = ink, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre, .bestFit = true});
  texts.Register(identifier, label);
  return button;
}

// A check box's row grows with its words where they wrap to more lines than a finger's height holds,
// as they do in the longer languages.
class CheckBoxRowHeight : public Component, public SizeSource {
 public:
  Ref<Label> words;
  float indent = 0;
  // Measures the words at the width left beside the box: in a row 300 wide with an indent of 40,
  // that is 260. The result is never under kTouch, which is also the height when there are no
  // words.
  float PreferredHeight(float width) override {
    return std::max(theme::kTouch, words ? words->PreferredHeight(width - indent) : 0);
  }
};
}  // namespace

Button& PrimaryButton(Node& parent, Texts& texts, const std::string& identifier) {
  return MakeButton(parent, texts, identifier, theme::kAction, theme::kInk);
}

Button& SecondaryButton(Node& parent, Texts& texts, const std::string& identifier) {
  return MakeButton(parent, texts, identifier, theme::kChip, theme::kOnNight);
}

Button& IconButton(Node& parent, const std::string& name, const std::string& icon, Vec2 size) {
  Node& node = Child(parent, name);
  node.SetSize(size);
  auto& face = node.Add<Image>();
  face.sprite = Art("art/ui/disc");
  face.color = theme::kChip;
  auto& button = node.Add<Button>();
  Node& picture = Child(node, "Icon");
  // The icon takes 55% of the disc each way: on a disc of 40 by 40 it gets 22 by 22.
  picture.SetBox(RectBox::Centred({size.x * 0.55f, size.y * 0.55f}));
  auto& image = picture.Add<Image>();
  image.sprite = Art(icon);
  image.color = theme::kOnNight;
  image.pointerTarget = false;
  image.preserveAspect = true;
  return button;
}

Toggle& CheckBox(Node& parent, Texts& texts, const std::string& identifier, RichLabel** text) {
  Node& row = Child(parent, identifier);
  row.SetSize({0, theme::kTouch});
  auto& hit = row.Add<Image>();
  hit.color = {1, 1, 1, 0};  // the whole row takes the tap
  auto& toggle = row.Add<Toggle>();
  toggle.pressedScale = 1;
  Node& box = Child(row, "Box");
  box.SetBox(Box::At(Box::kLeft, {28, 28}));
  auto& frame = box.Add<Image>();
  frame.sprite = Art("art/ui/checkbox");
  Node& mark = Child(box, "Checkmark");
  mark.SetBox(RectBox::Fill());
  auto& on = mark.Add<Image>();
  on.sprite = Art("art/ui/checkbox_on");
  toggle.mark = mark.Self();
  toggle.target = frame.Self<Graphic>();
  Node& words = Child(row, "Label");
  words.SetBox(Box::Inside(40, 0, 0, 0));
  auto& label = words.Add<RichLabel>();
  label.fontSize = theme::kCaptionSize;
  label.color = theme::kInk;
  label.vertical = VerticalAlignment::Middle;
  texts.Register(identifier, label);
  if (text) *text = &label;
  auto& height = row.Add<CheckBoxRowHeight>();
  height.words = label.Self<Label>();
  // Must equal the left inset of the words above (the box's 28 and a gap of 12), or the height is
  // worked out for lines of another width than those shown.
  height.indent = 40;
  return toggle;
}

namespace {
// Keeps a popup's card in the middle of what can be seen of a screen laid out taller than the output (a
// short phone's form, which scrolls), rather than in the middle of the whole layout, below the fold. While
// the keyboard covers the foot of the screen it stays where it stood, so that the screen's scroll can bring
// the field being typed in above the keyboard.
class PopupInView : public Component {
 protected:
  void Frame() override {
    const auto* canvas = GetNode().GetInParent<ui::Canvas>();
    if (!canvas || canvas->coveredBottom > 0) return;
    // Half the scroll range is how far the visible middle can lie from the layout's middle. With a
    // range of 200, y is -100 at scroll 0, 0 at scroll 100 and 100 at scroll 200, growing
    // downwards.
    const float y = canvas->scroll - canvas->ScrollRange() / 2;
    // Set only when it differs, so a popup at rest isn't moved anew each frame.
    if (GetNode().Box().position.y != y) GetNode().SetAnchoredPosition({GetNode().Box().position.x, y});
  }
};
}  // namespace

// The root fills the screen and carries the shade, the holder gives the width and follows the
// scroll, and the card grows with its content. Only the holder moves, so the shade stays over the
// whole layout. Callers fill `card` and show or hide `root`.
Popup MakePopup(Node& screen, const std::string& name) {
  Node& root = Child(screen, name);
  root.SetBox(RectBox::Fill());
  auto& shade = root.Add<Image>();
  shade.color = theme::kShade;  // and it takes every tap, so nothing under it can be pressed
  Node& holder = Child(root, "Holder");
  // In the phone's column, also in a wide window.
  holder.SetBox(Box::Centred({theme::kColumnWidth - 2 * theme::kMargin, 0}));
  holder.Add<PopupInView>();
  Node& card = Card(holder);
  // Replaces the box that Card set. The holder has no height, so its top edge is also its middle,
  // and with a centred pivot a card 300 high reaches 150 above it and 150 below.
  card.SetBox({.anchorMin = Box::kTopLeft, .anchorMax = Box::kTopRight, .pivot = Box::kCentre, .size = {}});
  root.Hide();
  return {&root, &card};
}

// The button comes back with no handler attached: the caller adds one, and shows the root when it
// is needed.
ConnectionLostMessage MakeConnectionLostPanel(Node& screen, Texts& texts) {
  Popup popup = MakePopup(screen, "ConnectionLostPanel");
  Node& card = *popup.card;
  TextLine(card, texts, "disconnectedTitleTxt",
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
  TextLine(card, texts, "roomConnectionLostTxt", {.color = theme::kInkSoft, .align = HorizontalAlignment::Centre});
  return {popup.root, &PrimaryButton(card, texts, "okTxt")};
}

Image& Picture(Node& parent, const std::string& name, const std::string& art, Vec2 size) {
  Node& node = Child(parent, name);
  node.SetSize(size);
  auto& image = node.Add<Image>();
  image.sprite = Art(art);
  image.preserveAspect = true;
  image.pointerTarget = false;
  return image;
}

Node& Gap(Node& parent, float height) {
  Node& node = Child(parent, "Gap");
  node.SetSize({0, height});
  return node;
}

}  // namespace flickwell::scenes
