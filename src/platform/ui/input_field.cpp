/*
 * Edits text from keys, typed characters and the pointer, and keeps a label, a caret bar and a
 * selection box in step with it. The caret and the anchor are indices in 16-bit units, and the
 * text between them is selected. A player's edits go through Insert or EraseSelection and then
 * Changed, which refreshes the label and tells the listeners. Input-method text is held apart and
 * only shown until OnText brings the final characters. LateFrame reads the label's layout to
 * scroll the text and place the bar and the box.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/bidi.h"
#include "platform/ui/interface.h"

namespace flickwell::inline platform::ui {

namespace {
constexpr float kBlinkSeconds = 0.53f;

// A character outside the 16-bit range takes two units, and the caret must not stop between them.
// From index 3, with a pair in units 1 and 2, the step goes to 1.
size_t StepLeft(const Text& text, size_t index) {
  if (index == 0) return 0;
  index -= 1;
  if (index > 0 && IsTrailSurrogate(text[index]) && IsLeadSurrogate(text[index - 1])) index -= 1;
  return index;
}

// The mirror of StepLeft: landing on the second half of a pair moves one unit further. At the end
// it stays there.
size_t StepRight(const Text& text, size_t index) {
  if (index >= text.size()) return text.size();
  index += 1;
  if (index < text.size() && IsTrailSurrogate(text[index]) && IsLeadSurrogate(text[index - 1])) index += 1;
  return index;
}

// Where the caret stands before unit `index` of a one-line text that the label shows right to left, in
// the label's units: after the character typed before it, on that character's reading side (left of a
// right-to-left letter, right of a Latin one), or else before the first one shown after it. Nothing for a
// text that the label shows as it stands, whose characters lie in the order typed.
std::optional<float> ShownCaretX(const Label& label, const TextLayout& layout, size_t index) {
  const Text& shown = label.GetText();
  if (!label.shapesRightToLeft || label.richText || layout.lines.size() != 1 || !HasRightToLeft(shown))
    return std::nullopt;
  // Maps each typed unit to its place among the shown characters. A negative place, or one past
  // the boxes, has no box to stand beside, and the loops below pass over it.
  const std::vector<ShownPlace> places = ShownPlaces(shown, label.rightToLeftParagraphs);
  const std::vector<CharacterBox>& boxes = layout.characters;
  const auto edge = [&](size_t unit, bool after) -> std::optional<float> {
    const ShownPlace& shownAt = places[unit];
    if (shownAt.place < 0 || static_cast<size_t>(shownAt.place) >= boxes.size()) return std::nullopt;
    const CharacterBox& box = boxes[static_cast<size_t>(shownAt.place)];
    // A right-to-left letter at x 30 with an advance of 10 is entered at 40 and left at 30. A
    // Latin one there is entered at 30 and left at 40.
    return after == shownAt.rightToLeft ? box.x : box.x + box.advance;
  };
  index = std::min(index, shown.size());
  // The test comes before the decrement, so the loop visits index - 1 down to 0 and ends without
  // the unsigned counter being used after it wraps.
  for (size_t unit = index; unit-- > 0;)
    if (std::optional<float> x = edge(unit, true)) return x;
  for (size_t unit = index; unit < shown.size(); ++unit)
    if (std::optional<float> x = edge(unit, false)) return x;
  return std::nullopt;
}

// The caret's place before unit `index`, on the text as the label shows it.
CaretPlace ShownCaret(const Label& label, const TextLayout& layout, size_t index) {
  CaretPlace place = CaretAt(layout, index);
  // Only x is replaced; the line still comes from CaretAt.
  if (std::optional<float> x = ShownCaretX(label, layout, index)) place.x = *x;
  return place;
}
}  // namespace

void InputField::Begin() {
  Selectable::Begin();
  Refresh();
}

void InputField::SetTextWithoutNotify(Text value) {
  text = std::move(value);
  if (characterLimit > 0 && static_cast<int>(text.size()) > characterLimit) text.resize(characterLimit);
  caretIndex = anchorIndex = text.size();
  Refresh();
}

void InputField::SetText(Text value) {
  Text before = text;
  SetTextWithoutNotify(std::move(value));
  // The comparison follows the character limit, so a longer value that is cut back to the present
  // text calls no listener.
  if (text != before) onValueChanged.Invoke(text);
}

void InputField::Activate() {
  // Focus calls OnFocus in turn, which sets `focused`. On a device without an Interface nothing
  // happens.
  if (Interface* ui = Interface::Of(GetDevice())) ui->Focus(this, this);
}

void InputField::Deactivate() {
  // Checks that the focus is this field's own, so that a late call cannot take it from another
  // field.
  if (Interface* ui = Interface::Of(GetDevice()); ui && ui->Focused() == this) ui->Focus(nullptr, nullptr);
}

void InputField::OnFocus() {
  focused = true;
  blinkClock = 0;
  caretIndex = anchorIndex = text.size();
  if (Interface* ui = Interface::Of(GetDevice()); ui && ui->TextInput()) {
    Canvas* canvas = ui->CanvasOf(GetNode());
    float scale = canvas ? canvas->Scale() : 1;
    const Rect& area = GetNode().LaidOutRect();
    // The laid-out rectangle is in interface units, while the text service is given output pixels,
    // hence the canvas scale.
    ui->TextInput()->StartTextEntry({area.x * scale, area.y * scale, area.width * scale, area.height * scale});
  }
  onFocus.Invoke();
  Refresh();
}

void InputField::OnBlur() {
  focused = false;
  // Unfinished input-method text is dropped, and the label is refreshed before the listeners run,
  // so they find the field showing just its real text.
  composing.clear();
  if (Interface* ui = Interface::Of(GetDevice()); ui && ui->TextInput()) ui->TextInput()->StopTextEntry();
  Refresh();
  onEndEdit.Invoke(text);
}

// Decides character by character, so it cannot judge the text as a whole. A whole number takes
// digits only, which leaves out a minus sign. A line break passes the first test in a multi-line
// field, but the email and number kinds still refuse it.
bool InputField::Accepts(char32_t character) const {
  if (character < 0x20 && !(multiLine && character == '\n')) return false;
  switch (content) {
    case Content::WholeNumber:
      return character >= '0' && character <= '9';
    case Content::Email:
      return character > 0x20 && character != 0x7F;
    default:
      return true;
  }
}

void InputField::EraseSelection() {
  size_t from = std::min(caretIndex, anchorIndex), to = std::max(caretIndex, anchorIndex);
  text.erase(from, to - from);
  caretIndex = anchorIndex = from;
}

// Filters before erasing, so typing only refused characters leaves the selection as it was. Room
// is counted after the erase: with a limit of 10, a full field with 3 units selected can take 3
// new ones.
void InputField::Insert(const Text& typed) {
  Text accepted;
  for (size_t at = 0; at < typed.size();) {
    size_t start = at;
    char32_t character = NextCharacter(typed, at);
    if (Accepts(character)) accepted.append(typed, start, at - start);
  }
  if (accepted.empty()) return;
  EraseSelection();
  if (characterLimit > 0) {
    // The sizes are compared before subtracting because the difference is unsigned and would wrap
    // to a huge room for a text already over the limit.
    size_t room = characterLimit > static_cast<int>(text.size()) ? characterLimit - text.size() : 0;
    if (accepted.size() > room) {
      accepted.resize(room);
      // Never keep half of a surrogate pair.
      if (!accepted.empty() && IsLeadSurrogate(accepted.back())) accepted.pop_back();
    }
  }
  text.insert(caretIndex, accepted);
  caretIndex = anchorIndex = caretIndex + accepted.size();
  Changed();
}

// Restarting the blink keeps the caret visible while the player types. The label is refreshed
// first, so a listener that looks at it finds the new text.
void InputField::Changed() {
  blinkClock = 0;
  Refresh();
  onValueChanged.Invoke(text);
}

void InputField::OnText(const std::string& utf8) {
  composing.clear();
  if (!Interactable()) return;
  Insert(ToText(utf8));
}

void InputField::OnComposing(const std::string& utf8) {
  // This text never enters `text`, so neither the character limit nor the value-changed listeners
  // see it.
  composing = ToText(utf8);
  Refresh();
}

void InputField::OnKey(const InputEvent& event) {
  if (!Interactable()) return;
  bool selecting = event.shift;
  // With shift held the anchor stays behind and the selection grows or shrinks; without it both
  // indices meet and the selection ends.
  auto move = [&](size_t to) {
    caretIndex = to;
    if (!selecting) anchorIndex = caretIndex;
    blinkClock = 0;
    Refresh();
  };
  switch (event.key) {
    case Key::Left:
      // Without shift, an arrow key first collapses a selection to the end on its side instead of
      // stepping past it.
      move(caretIndex != anchorIndex && !selecting ? std::min(caretIndex, anchorIndex) : StepLeft(text, caretIndex));
      break;
    case Key::Right:
      move(caretIndex != anchorIndex && !selecting ? std::max(caretIndex, anchorIndex) : StepRight(text, caretIndex));
      break;
    case Key::Home:
      move(0);
      break;
    case Key::End:
      move(text.size());
      break;
    case Key::Backspace:
      // With nothing selected, the character before the caret is selected first, so one erase
      // serves both cases and removes both units of a pair.
      if (caretIndex == anchorIndex) anchorIndex = StepLeft(text, caretIndex);
      if (caretIndex != anchorIndex) {
        EraseSelection();
        Changed();
      }
      break;
    case Key::Delete:
      if (caretIndex == anchorIndex) anchorIndex = StepRight(text, caretIndex);
      if (caretIndex != anchorIndex) {
        EraseSelection();
        Changed();
      }
      break;
    case Key::A:
      if (event.control) {
        anchorIndex = 0;
        caretIndex = text.size();
        Refresh();
      }
      break;
    case Key::C:
    case Key::X:
      if (event.control && caretIndex != anchorIndex) {
        Interface* ui = Interface::Of(GetDevice());
        size_t from = std::min(caretIndex, anchorIndex), to = std::max(caretIndex, anchorIndex);
        if (ui && ui->TextInput()) ui->TextInput()->SetClipboardText(ToUtf8(TextView(text).substr(from, to - from)));
        if (event.key == Key::X) {
          EraseSelection();
          Changed();
        }
      }
      break;
    case Key::V:
      if (event.control)
        if (Interface* ui = Interface::Of(GetDevice()); ui && ui->TextInput()) {
          Text pasted = ToText(ui->TextInput()->ClipboardText());
          // Insert would drop line breaks in a one-line field and join the words around them; as
          // spaces they keep the words apart.
          if (!multiLine) std::replace(pasted.begin(), pasted.end(), u'\n', u' ');
          Insert(pasted);
        }
      break;
    case Key::Enter:
      if (multiLine) {
        Insert(u"\n");
      } else {
        // Submit listeners run while the field still has the focus; giving it up then leads
        // through OnBlur to onEndEdit.
        onSubmit.Invoke(text);
        Deactivate();
      }
      break;
    case Key::Escape:
      Deactivate();
      break;
    default:
      break;
  }
}

size_t InputField::IndexAtPointer(Vec2 point) {
  Label* label = textLabel.Get();
  if (!label) return text.size();
  const Rect& area = label->GetNode().LaidOutRect();
  const TextLayout& layout = label->Layout();
  // Adding the scroll turns a place in the visible part into one in the text: 30 units into a
  // label scrolled by 50 is 80.
  const float x = point.x - area.x + scroll;
  // Right to left the characters do not lie in the order typed: the nearest place between two of them.
  if (ShownCaretX(*label, layout, 0)) {
    size_t nearest = 0;
    float best = -1;
    for (size_t index = 0; index <= text.size(); ++index) {
      if (index > 0 && index < text.size() && IsTrailSurrogate(text[index])) continue;
      // The value is present for each index once it was for 0: some character has a box, and the
      // search looks both ways from the index.
      const float away = std::fabs(*ShownCaretX(*label, layout, index) - x);
      if (best < 0 || away < best) best = away, nearest = index;
    }
    return nearest;
  }
  // The label may also show input-method text, so its layout can give an index beyond `text`.
  return std::min(text.size(), IndexAt(layout, x, point.y - area.y));
}

void InputField::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  // The Interface moves the focus before it passes the press on, so the caret that OnFocus put at
  // the end moves to the finger here.
  if (focused) {
    caretIndex = anchorIndex = IndexAtPointer(data.position);
    Refresh();
  }
}

void InputField::OnDrag(const PointerEventData& data) {
  caretIndex = IndexAtPointer(data.position);
  Refresh();
}

void InputField::OnClick(const PointerEventData& data) {
  if (!focused) Activate();
  caretIndex = anchorIndex = IndexAtPointer(data.position);
  Refresh();
}

void InputField::Refresh() {
  Text shown = text;
  // Input-method text is put in at the caret in a copy for display. It counts as content for the
  // placeholder, which hides as soon as composing starts.
  if (!composing.empty()) shown.insert(std::min(caretIndex, shown.size()), composing);
  if (Label* label = textLabel.Get()) {
    label->SetText(shown);
    label->wrap = multiLine;
  }
  if (Label* hint = placeholder.Get()) hint->SetEnabled(shown.empty());
}

void InputField::LateFrame() {
  Label* label = textLabel.Get();
  Graphic* bar = caret.Get();
  Graphic* box = selection.Get();
  if (!label) return;
  blinkClock += GetDevice().RealDeltaTime();
  // The caret shows for the first half of each 1.06-second cycle: at 0.6 it is hidden, at 1.1 the
  // remainder is 0.04 and it shows again.
  bool showCaret = focused && Interactable() && std::fmod(blinkClock, 2 * kBlinkSeconds) < kBlinkSeconds;
  const Rect& area = label->GetNode().LaidOutRect();
  const TextLayout& layout = label->Layout();
  // The caret stands after the input-method text: index 3 with 2 composing units is placed at 5 of
  // the shown text.
  size_t caretAt = std::min(caretIndex + composing.size(), text.size() + composing.size());
  CaretPlace place = ShownCaret(*label, layout, caretAt);
  // Keep the caret inside the visible part by moving the text under it.
  if (!multiLine) {
    float margin = 2;
    // In a field 100 wide, a caret at 150 sets the scroll to 52 and so appears at 98. Moving back
    // left of the visible part scrolls just far enough to show it, and a text that fits is not
    // scrolled.
    if (place.x - scroll > area.width - margin) scroll = place.x - area.width + margin;
    if (place.x - scroll < 0) scroll = std::max(0.f, place.x);
    if (layout.width <= area.width) scroll = 0;
  }
  label->GetNode().localPosition = {};
  float lineTop =
      place.line >= 0 && place.line < static_cast<int>(layout.lines.size()) ? layout.lines[place.line].top : 0;
  float lineHeight = place.line >= 0 && place.line < static_cast<int>(layout.lines.size())
                         ? layout.lines[place.line].height
                         : area.height;
  if (bar) {
    bar->SetEnabled(showCaret);
    // A caret at the right end of a text set against the right side stays inside the field, where it is
    // drawn.
    constexpr float kCaretWidth = 2;
    const float caretX = std::max(0.f, std::min(place.x - scroll, area.width - kCaretWidth));
    // With anchors and pivot at zero, the position counts from the parent's top left corner, so
    // the parent's own place is subtracted from the label's.
    RectBox box{{0, 0},
                {0, 0},
                {0, 0},
                {area.x - (bar->GetNode().Parent() ? bar->GetNode().Parent()->LaidOutRect().x : 0) + caretX,
                 area.y - (bar->GetNode().Parent() ? bar->GetNode().Parent()->LaidOutRect().y : 0) + lineTop},
                {kCaretWidth, lineHeight}};
    bar->GetNode().SetBox(box);
  }
  if (box) {
    bool any = focused && caretIndex != anchorIndex;
    box->SetEnabled(any);
    if (any) {
      CaretPlace from = ShownCaret(*label, layout, std::min(caretIndex, anchorIndex));
      CaretPlace to = ShownCaret(*label, layout, std::max(caretIndex, anchorIndex));
      // Right to left the selection's start may stand right of its end.
      if (from.line == to.line && to.x < from.x) std::swap(from.x, to.x);
      float parentX = box->GetNode().Parent() ? box->GetNode().Parent()->LaidOutRect().x : 0;
      float parentY = box->GetNode().Parent() ? box->GetNode().Parent()->LaidOutRect().y : 0;
      float right = to.line == from.line ? to.x : layout.width;
      box->GetNode().SetBox({{0, 0},
                             {0, 0},
                             {0, 0},
                             {area.x - parentX + from.x - scroll, area.y - parentY + lineTop},
                             {right - from.x, lineHeight}});
    }
  }
  label->scrollOffset = scroll;
}

}  // namespace flickwell::inline platform::ui
