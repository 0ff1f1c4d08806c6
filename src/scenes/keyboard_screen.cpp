#include "scenes/keyboard_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "quiz/check_webgl_quiz_ui.h"
#include "quiz/device_orientation.h"
#include "scenes/theme.h"
#include "shell/keyboard_script.h"

namespace flickwell::scenes {

using namespace ui;

namespace {
// Above every popup of the lobby.
constexpr int kKeyboardSortOrder = 900;
constexpr float kKeyHeight = 46;
constexpr float kKeyGap = 5;
constexpr float kPanelPadding = 6;
constexpr int kKeyTextSize = 20;
constexpr int kRows = 4;
constexpr float kFullRowKeys = 10;
// On a screen wider than tall the quiz's picture gives up some room to the question and the answers.
constexpr float kLandscapePictureScale = 0.82f;

// A held erase key deletes again after this long, then this often, as a phone's own keyboard does.
constexpr float kRepeatDelaySeconds = 0.5f;
constexpr float kRepeatEverySeconds = 0.07f;

// What a key does beside typing its own text.
enum class KeyKind { Type, Shift, Symbols, Letters, Erase, Done };

// A key: a finger that slides a little on it still presses it (the slide is the key's, not the panel's, so
// the panel neither moves nor swallows the press), and a key that repeats acts as it goes down and again
// while it is held.
class KeyButton : public Button {
 public:
  bool repeats = false;
  Action<> onRepeat;

  bool WantsDrag() const override { return Interactable(); }
  void OnDrag(const PointerEventData&) override {}
  void OnPointerDown(const PointerEventData& data) override {
    Button::OnPointerDown(data);
    if (!repeats) return;
    held = true;
    heldFor = 0;
    nextAt = kRepeatDelaySeconds;
    onRepeat.Invoke();
  }
  void OnPointerUp(const PointerEventData& data) override {
    Button::OnPointerUp(data);
    held = false;
  }

 protected:
  void Frame() override {
    if (!held) return;
    heldFor += GetDevice().DeltaTime();
    while (held && heldFor >= nextAt) {
      nextAt += kRepeatEverySeconds;
      onRepeat.Invoke();
    }
  }
  void Hidden() override {
    Button::Hidden();
    held = false;
  }

 private:
  bool held = false;
  float heldFor = 0, nextAt = 0;
};

struct Key {
  std::string label;  // UTF-8; what it types when it is a typing key
  KeyKind kind = KeyKind::Type;
  float width = 1;  // in widths of a letter key
};

using Row = std::vector<Key>;

std::vector<Key> Letters(const std::string& letters) {
  std::vector<Key> keys;
  for (char letter : letters) keys.push_back({std::string(1, letter)});
  return keys;
}

Row Join(Row row, const Row& more) {
  row.insert(row.end(), more.begin(), more.end());
  return row;
}

// The bottom row of every layout has what an e-mail address needs at hand.
Row BottomRow(KeyKind toggle, const std::string& toggleLabel) {
  return {{toggleLabel, toggle, 1.6f}, {"@"}, {" ", KeyKind::Type, 4.2f}, {"."}, {"\u2713", KeyKind::Done, 1.6f}};
}

std::vector<Row> SmallLetters() {
  return {Letters("qwertyuiop"), Letters("asdfghjkl"),
          Join(Join({{"\u21e7", KeyKind::Shift, 1.4f}}, Letters("zxcvbnm")), {{"\u232b", KeyKind::Erase, 1.4f}}),
          BottomRow(KeyKind::Symbols, "123")};
}

std::vector<Row> CapitalLetters() {
  return {Letters("QWERTYUIOP"), Letters("ASDFGHJKL"),
          Join(Join({{"\u21e7", KeyKind::Letters, 1.4f}}, Letters("ZXCVBNM")), {{"\u232b", KeyKind::Erase, 1.4f}}),
          BottomRow(KeyKind::Symbols, "123")};
}

std::vector<Row> Symbols() {
  return {Letters("1234567890"), Letters("-_+!#$%&'*"),
          Join(Join({{"=", KeyKind::Type, 1.4f}}, Letters("?^`{|}~")), {{"\u232b", KeyKind::Erase, 1.4f}}),
          BottomRow(KeyKind::Letters, "abc")};
}

Node& Child(Node& parent, const std::string& name) { return parent.GetDevice().CreateNode(name, &parent); }

// Keys share a row by their widths: each spans its part of the row, less the gap.
void AddKey(Node& row, const Key& key, float start, float rowWidth, shell::KeyboardScript& keyboard,
            const Ref<Node>* layouts) {
  Node& node = Child(row, "Key " + key.label);
  node.SetBox({.anchorMin = {start / rowWidth, 0},
               .anchorMax = {(start + key.width) / rowWidth, 1},
               .pivot = RectBox::kCentre,
               .size = {-kKeyGap, 0}});
  auto& face = node.Add<Image>();
  face.sprite = BuiltInResources::SpriteOf("art/ui/button", theme::kCornerTexels);
  face.kind = Image::Kind::Sliced;
  face.color = key.kind == KeyKind::Type ? theme::kCard : theme::kFieldBorder;
  auto& button = node.Add<KeyButton>();
  Node& text = Child(node, "Text");
  text.SetBox(RectBox::Fill());
  auto& label = text.Add<Label>();
  label.fontSize = kKeyTextSize;
  label.color = key.kind == KeyKind::Type ? theme::kInk : theme::kChip;
  label.style = key.kind == KeyKind::Type ? FontStyle::Regular : FontStyle::Bold;
  label.horizontal = HorizontalAlignment::Centre;
  label.vertical = VerticalAlignment::Middle;
  label.SetText(key.label);
  Ref<shell::KeyboardScript> owner = keyboard.Self<shell::KeyboardScript>();
  const Text typed = ToText(key.label);
  Ref<Node> small = layouts[0], big = layouts[1], symbols = layouts[2];
  if (key.kind == KeyKind::Erase) {
    button.repeats = true;
    button.onRepeat.Add([owner] {
      if (auto* script = owner.Get()) script->BackSpace();
    });
    return;
  }
  button.onClick.Add([owner, typed, kind = key.kind, small, big, symbols] {
    auto* script = owner.Get();
    if (!script) return;
    switch (kind) {
      case KeyKind::Type:
        script->alphabetFunction(typed);
        // A capital is for one letter, as on a phone's own keyboard.
        if (big && big->ActiveSelf()) script->ShowLayout(small);
        break;
      case KeyKind::Shift:
        script->ShowLayout(big);
        break;
      case KeyKind::Letters:
        script->ShowLayout(small);
        break;
      case KeyKind::Symbols:
        script->ShowLayout(symbols);
        break;
      case KeyKind::Erase:
        break;  // on the way down, above
      case KeyKind::Done:
        script->CloseInputKeyboard();
        break;
    }
  });
}

Node& Layout(Node& panel, const std::string& name) {
  Node& layout = Child(panel, name);
  layout.SetBox(RectBox::Fill(kPanelPadding));
  return layout;
}

void FillLayout(Node& layout, const std::vector<Row>& rows, shell::KeyboardScript& keyboard, const Ref<Node>* layouts) {
  auto& stack = layout.Add<LinearLayout>();
  stack.spacing = kKeyGap;
  for (size_t r = 0; r < rows.size(); ++r) {
    Node& row = Child(layout, "Row " + std::to_string(r + 1));
    row.SetSize({0, kKeyHeight});
    float rowWidth = 0;
    for (const Key& key : rows[r]) rowWidth += key.width;
    // Short rows keep keys of the same width as the full ones, centred.
    rowWidth = std::max(rowWidth, kFullRowKeys);
    float start = (rowWidth -
                   [&] {
                     float used = 0;
                     for (const Key& key : rows[r]) used += key.width;
                     return used;
                   }()) /
                  2;
    for (const Key& key : rows[r]) {
      AddKey(row, key, start, rowWidth, keyboard, layouts);
      start += key.width;
    }
  }
}
}  // namespace

namespace {
void BuildOrientation(Device& device) {
  auto& orientation = device.CreateNode("DeviceOrientation").Add<quiz::DeviceOrientation>();
  Node* quizPanel = nullptr;
  for (Node* root : device.Roots())
    if (root->name == "QuizCanvas") quizPanel = root;
  if (!quizPanel) return;
  auto& layouts = quizPanel->Add<quiz::CheckWebGLQuizUI>();
  Node* question = quizPanel->FindChild("QuestionBox");
  Node* picture = quizPanel->FindChild("PictureFrame");
  if (question) layouts.questionTextBoxHolder = question->Self();
  if (picture) layouts.questionImgBoxHolder = picture->Self();
  quiz::WebGLQuizScreenUIData portrait;
  portrait.orientationType = quiz::webGLScreenOrientationTypes::Portrait;
  if (question) portrait.questionTxtboxWidthHeight = question->Box().size;
  quiz::WebGLQuizScreenUIData landscape = portrait;
  landscape.orientationType = quiz::webGLScreenOrientationTypes::Landscape;
  landscape.questionImageHolderScale = {kLandscapePictureScale, kLandscapePictureScale};
  layouts.quizScreenSetting = {portrait, landscape};
  orientation.quizWebGLUIRef = layouts.Self<quiz::CheckWebGLQuizUI>();
}

void BuildKeyboardPanel(Device& device) {
  Node& root = device.CreateNode("KeyboardCanvas");
  root.KeepAcrossScenes();
  auto& canvas = root.Add<Canvas>();
  canvas.sortOrder = kKeyboardSortOrder;
  // The keys take the whole width of the phone, as large as it allows.
  canvas.matchHeight = 0;
  canvas.minScale = theme::kMinScale;
  Node& script = device.CreateNode("KeyboardScript");
  script.KeepAcrossScenes();
  auto& keyboard = script.Add<shell::KeyboardScript>();

  Node& panel = Child(root, "Keyboard");
  const float height = kRows * kKeyHeight + (kRows - 1) * kKeyGap + 2 * kPanelPadding;
  panel.SetBox(RectBox::BottomBand(0, height));
  auto& back = panel.Add<Image>();
  back.color = theme::kChip;
  back.pointerTarget = true;  // taps between the keys stay on the keyboard
  panel.Add<KeepsFocus>();    // and the field being typed into keeps the focus through them
  panel.Add<shell::KeyboardDragHandler>();

  Node& small = Layout(panel, "EngLayoutSml");
  Node& big = Layout(panel, "EngLayoutBig");
  Node& symbols = Layout(panel, "SymbLayout");
  const Ref<Node> refs[3] = {small.Self(), big.Self(), symbols.Self()};
  FillLayout(small, SmallLetters(), keyboard, refs);
  FillLayout(big, CapitalLetters(), keyboard, refs);
  FillLayout(symbols, Symbols(), keyboard, refs);
  big.Hide();
  symbols.Hide();
  keyboard.keyboardCanvas = root.Self();
  keyboard.keyboardPanel = panel.Self();
  keyboard.EngLayoutSml = refs[0];
  keyboard.EngLayoutBig = refs[1];
  keyboard.SymbLayout = refs[2];
  root.Hide();
}
}  // namespace

void BuildKeyboard(Device& device) {
  BuildOrientation(device);
  // One keyboard for the whole run, kept like the chat panels that need it in the match too; a start scene
  // loaded again finds it there.
  if (!shell::KeyboardScript::Instance) BuildKeyboardPanel(device);
  for (InputField* field : device.FindComponents<InputField>(true))
    if (!field->GetNode().Get<shell::DetectInputFocus>()) field->GetNode().Add<shell::DetectInputFocus>();
}

}  // namespace flickwell::scenes
