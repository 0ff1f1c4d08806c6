/*
 * Scrolls a content node vertically inside a view, and opens a dropdown's options in a list built
 * on such a view. The scroll offset is the negated y position of the content's box; dragging,
 * wheel, glide and direct positioning all change it through MoveTo, which keeps it within Range. A
 * dropdown builds its list in Show and destroys it in Hide, and a tap on a row goes through
 * Choose, which closes the list before it reports a change.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/label.h"

namespace flickwell::inline platform::ui {

namespace {
constexpr float kWheelUnits = 48;
constexpr float kRowHeight = 48;
constexpr float kMaxListHeight = 288;
}  // namespace

// Uses the rectangles of the last layout, so content that has just grown counts only after the
// next one. Content shorter than the view gives 0.
float ScrollView::Range() const {
  if (!content) return 0;
  return std::max(0.f, content->LaidOutRect().height - GetNode().LaidOutRect().height);
}

float ScrollView::VerticalPosition() const {
  float range = Range();
  // 1 is the top and 0 the bottom: an offset of 150 in a range of 600 gives 0.75. Content that
  // cannot scroll reports 1, which also avoids dividing by zero.
  return range > 0 ? 1 - std::clamp(content->Box().position.y * -1, 0.f, range) / range : 1;
}

bool ScrollView::AtBottom() const {
  constexpr float kSlack = 2;  // units: a glide that stopped a hair short still counts
  return !content || -content->Box().position.y >= Range() - kSlack;
}

void ScrollView::SetVerticalPosition(float position) { MoveTo((1 - std::clamp(position, 0.f, 1.f)) * Range()); }

void ScrollView::MoveTo(float offset) {
  if (!content) return;
  offset = std::clamp(offset, 0.f, Range());
  RectBox box = content->Box();
  // Pushing on against either end changes nothing, so listeners are not called again.
  if (box.position.y == -offset) return;
  box.position.y = -offset;
  content->SetBox(box);
  onScrolled.Invoke(VerticalPosition());
}

void ScrollView::OnBeginDrag(const PointerEventData&) {
  dragging = true;
  // Taking hold of the content stops a glide that is still running.
  velocity = 0;
}

void ScrollView::OnDrag(const PointerEventData& data) {
  if (!content) return;
  MoveTo(-content->Box().position.y - data.delta.y);
  float delta = GetDevice().RealDeltaTime();
  // Averages the old speed with this frame's, so one jerky frame does not decide the glide. From
  // rest, a move of -8 units in 0.016 s is 500 units a second and stores 250.
  if (delta > 0) velocity = velocity * 0.5f + (-data.delta.y / delta) * 0.5f;
}

void ScrollView::OnEndDrag(const PointerEventData&) { dragging = false; }

void ScrollView::OnScroll(const PointerEventData& data) {
  if (content) MoveTo(-content->Box().position.y - data.wheel.y * kWheelUnits);
}

void ScrollView::LateFrame() {
  if (dragging || !content || velocity == 0) return;
  float delta = GetDevice().RealDeltaTime();
  MoveTo(-content->Box().position.y + velocity * delta);
  // Raising to the frame time makes the slowing independent of frame rate: two frames of 0.01 s
  // slow it as much as one of 0.02 s. The cut-off below ends a decay that would otherwise linger.
  velocity *= std::pow(deceleration, delta);
  if (std::fabs(velocity) < 1) velocity = 0;
}

void Dropdown::SetValueWithoutNotify(int index) {
  // An empty list is handled apart because std::clamp must not get an upper bound of -1 below its
  // lower bound of 0.
  if (options.empty()) {
    value = 0;
  } else {
    value = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  }
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<Text>& more) {
  options.insert(options.end(), more.begin(), more.end());
  // After ClearOptions the value 0 had no text to show; the first option added supplies it.
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Label* shown = caption.Get())
    shown->SetText(value >= 0 && value < static_cast<int>(options.size()) ? options[value] : Text());
}

void Dropdown::Choose(int index) {
  Hide();
  if (index < 0 || index >= static_cast<int>(options.size())) return;
  bool changed = index != value;
  value = index;
  RefreshShownValue();
  if (changed) onValueChanged.Invoke(value);
}

void Dropdown::OnClick(const PointerEventData&) {
  if (!Interactable()) return;
  if (IsOpen())
    Hide();
  else
    Show();
}

void Dropdown::Hidden() {
  Selectable::Hidden();
  // The list hangs under listParent or the root, so it would not vanish along with the dropdown by
  // itself.
  Hide();
}

void Dropdown::Show() {
  if (IsOpen() || options.empty()) return;
  Device& device = GetDevice();
  Node* root = &GetNode();
  while (root->Parent()) root = root->Parent();
  Node* parent = listParent ? listParent.Get() : root;

  // A full-screen catcher closes the list when the player taps beside it.
  Node& catcher = device.CreateNode(GetNode().name + " list", parent);
  catcher.SetBox(RectBox::Fill());
  auto& shade = catcher.Add<Image>();
  shade.color = {0, 0, 0, 0.25f};
  auto& closer = catcher.Add<Button>();
  closer.pressedScale = 1;
  // The handlers live on nodes outside the dropdown, so they hold a Ref and test it in case the
  // dropdown has gone.
  Ref<Dropdown> self = Self<Dropdown>();
  closer.onClick.Add([self] {
    if (self) self->Hide();
  });

  const Rect& own = GetNode().LaidOutRect();
  const Rect& whole = parent->LaidOutRect();
  float height = std::min(kMaxListHeight, kRowHeight * options.size());
  float top = own.Bottom() + 4;
  // Opens upwards when there is no room below: in a parent from 0 to 844, a dropdown from 700 to
  // 740 with a list of 288 would end at 1032, so the list starts at 700 - 4 - 288 = 408.
  if (top + height > whole.Bottom()) top = std::max(whole.y, own.y - 4 - height);
  Node& panel = device.CreateNode("options", &catcher);
  panel.SetBox({{0, 0}, {0, 0}, {0, 0}, {own.x - whole.x, top - whole.y}, {own.width, height}});
  auto& back = panel.Add<Image>();
  back.color = Color::Hex(0xFFF8EC);
  panel.Add<ClipRect>();
  auto& scroller = panel.Add<ScrollView>();
  Node& rows = device.CreateNode("rows", &panel);
  // Starts with no height; the fitted stack sets it from the rows. Ten options make 480 in a panel
  // of 288, leaving 192 to scroll.
  rows.SetBox({{0, 0}, {1, 0}, {0, 0}, {}, {0, 0}});
  auto& stack = rows.Add<LinearLayout>();
  stack.fitContent = true;
  scroller.content = rows.Self();
  for (size_t i = 0; i < options.size(); ++i) {
    Node& row = device.CreateNode("option " + std::to_string(i), &rows);
    row.SetSize({0, kRowHeight});
    auto& face = row.Add<Image>();
    face.color = static_cast<int>(i) == value ? Color::Hex(0xE9F6F8) : Color::Hex(0xFFF8EC);
    auto& pick = row.Add<Button>();
    pick.pressedScale = 1;
    int index = static_cast<int>(i);
    pick.onClick.Add([self, index] {
      if (self) self->Choose(index);
    });
    Node& text = device.CreateNode("text", &row);
    text.SetBox(RectBox::Fill(0));
    // The anchors fill the row and the centred pivot splits the -32 into a margin of 16 on each
    // side.
    text.SetBox({{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-32, 0}});
    auto& label = text.Add<Label>();
    label.SetText(options[i]);
    label.color = Color::Hex(0x1D2B36);
    label.vertical = VerticalAlignment::Middle;
    label.fontSize = 17;
    if (Label* shown = caption.Get()) {
      label.horizontal = shown->horizontal;
      label.fontSize = shown->fontSize;
    }
  }
  list = catcher.Self();
}

void Dropdown::Hide() {
  // The catcher is the parent of the whole list, so destroying it takes the panel and rows too.
  // Clearing the reference at once makes a second call harmless.
  if (Node* open = list.Get()) GetDevice().Destroy(open);
  list = nullptr;
}

}  // namespace flickwell::inline platform::ui
