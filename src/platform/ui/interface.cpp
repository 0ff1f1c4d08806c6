/*
 * Lays out and paints the canvases of one device and routes input to them. BeforeFrame runs the
 * tweens and hands out the queued events; AfterFrame lays out and draws. Painting goes from the
 * lowest canvas and the first child upwards and hit testing goes the other way, so the pointer
 * finds what is seen on top. Each pointer has a press record from down to up, and keys go to the
 * focused text element. Rectangles are in interface units, and the canvas scale turns them into
 * output pixels.
 */
#include "platform/ui/interface.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/layout.h"
#include "platform/ui/tween.h"

namespace flickwell::inline platform::ui {

namespace {
constexpr float kDragThresholdPixels = 10;

DeviceLocal<Interface*> interfaceOfDevice;

// Searches the node itself and then its parents, so the nearest match wins. A component that
// `accepts` turns down does not end the search, which is how a drag can pass a button and reach a
// scrolling parent.
template <class T>
T* FirstUpwards(Node* node, const std::function<bool(T&)>& accepts) {
  for (Node* at = node; at; at = at->Parent())
    for (auto& component : at->Components())
      if (auto* typed = dynamic_cast<T*>(component.get()); typed && component->IsActive() && accepts(*typed))
        return typed;
  return nullptr;
}

// One group that is switched off anywhere above is enough; a group nearer to the node cannot
// switch it on again.
bool Interactable(Node* node) {
  for (Node* at = node; at; at = at->Parent())
    if (auto* group = at->Get<CanvasGroup>(); group && group->IsActive() && !group->interactable) return false;
  return true;
}
}  // namespace

Interface::Interface(Device& device, Renderer* renderer, InputQueue* input, TextInputService* textInput)
    : device(device), renderer(renderer), input(input), textInput(textInput) {
  // The slot is per device, so it is written inside Run, and Of reads it the same way.
  device.Run([&] { *interfaceOfDevice = this; });
  device.AddSystem(this);
}

Interface::~Interface() {
  device.RemoveSystem(this);
  device.Run([&] {
    // A later Interface on the same device may have taken the slot, and its entry must survive
    // this one's end.
    if (*interfaceOfDevice == this) *interfaceOfDevice = nullptr;
  });
}

Interface* Interface::Of(Device& device) {
  Interface* found = nullptr;
  device.Run([&] { found = *interfaceOfDevice; });
  return found;
}

Vec2 Interface::OutputSize() const {
  if (renderer) return {static_cast<float>(renderer->Width()), static_cast<float>(renderer->Height())};
  return {static_cast<float>(outputWidth), static_cast<float>(outputHeight)};
}

std::vector<Canvas*> Interface::SortedCanvases() const {
  std::vector<Canvas*> canvases;
  for (Node* root : device.Roots())
    if (auto* canvas = root->Get<Canvas>(); canvas && root->ActiveSelf() && !root->IsDestroying())
      canvases.push_back(canvas);
  // A stable sort keeps canvases of equal order as the device lists them, so painting and hit
  // testing agree on which is on top.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return canvases;
}

float Interface::PixelDensity() const {
  const float density = renderer ? renderer->PixelDensity() : 1;
  return density > 0 ? density : 1;
}

Canvas* Interface::CanvasOf(const Node& node) const {
  // A canvas counts only on the topmost node, the same place where SortedCanvases looks. A tree
  // without one gives null.
  const Node* root = &node;
  while (root->Parent()) root = root->Parent();
  return root->Get<Canvas>();
}

// ---- layout ----

void Interface::LayoutNode(Node& node, const Rect& parent) {
  const RectBox& box = node.Box();
  // In a parent 200 wide at 0, both anchors at 0.5, size 40, pivot 0.5 and position 10 give a
  // pivot at 110 and a left edge at 90. When the anchors differ, the size is added to the span
  // between them: anchors 0 and 1 with size -20 give a width of 180.
  auto place = [&] {
    Vec2 low{parent.x + parent.width * box.anchorMin.x, parent.y + parent.height * box.anchorMin.y};
    Vec2 high{parent.x + parent.width * box.anchorMax.x, parent.y + parent.height * box.anchorMax.y};
    Vec2 size{high.x - low.x + box.size.x, high.y - low.y + box.size.y};
    Vec2 pivotAt{low.x + (high.x - low.x) * box.pivot.x + box.position.x,
                 low.y + (high.y - low.y) * box.pivot.y + box.position.y};
    node.SetLaidOutRect({pivotAt.x - size.x * box.pivot.x, pivotAt.y - size.y * box.pivot.y, std::max(0.f, size.x),
                         std::max(0.f, size.y)});
  };
  place();
  // A hidden node gets its own rectangle, but its groups and children are passed over.
  if (!node.ActiveSelf()) return;
  for (auto& component : node.Components())
    if (auto* group = dynamic_cast<LayoutGroup*>(component.get()); group && group->Enabled()) {
      group->Arrange(node);
      place();  // a group that fits its content has just changed its own size
    }
  for (Node* child : node.Children()) LayoutNode(*child, node.LaidOutRect());
}

float Interface::ScaleFor(const Canvas& canvas) const {
  const Vec2 size = OutputSize();
  const Vec2 reference = canvas.referenceSize;
  // Blending logarithms treats doubling and halving alike. If the output is twice the reference
  // width and exactly its height, a match of 0 gives scale 2, a match of 1 gives 1, and 0.5 gives
  // about 1.41.
  const float logWidth = std::log2(std::max(size.x, 1.f) / reference.x);
  const float logHeight = std::log2(std::max(size.y, 1.f) / reference.y);
  // The least scale is in points, as type and targets are seen and touched: on a dense screen it takes
  // more pixels.
  return std::max(std::exp2(logWidth + (logHeight - logWidth) * canvas.matchHeight), canvas.minScale * PixelDensity());
}

// Does nothing while the layout version, the output size and each canvas's scroll and covered part
// are as last laid out. Hit testing and PixelCentre can therefore call it each time to be sure of
// current rectangles.
void Interface::Layout() {
  Vec2 size = OutputSize();
  const auto canvases = SortedCanvases();
  const bool scrolled = std::any_of(canvases.begin(), canvases.end(), [](const Canvas* canvas) {
    return canvas->scroll != canvas->laidOutScroll || canvas->coveredBottom != canvas->laidOutCovered;
  });
  if (laidOutVersion == device.LayoutVersion() && laidOutSize == size && !scrolled) return;
  for (Canvas* canvas : canvases) {
    canvas->scale = ScaleFor(*canvas);
    Node& root = canvas->GetNode();
    const float height = size.y / canvas->scale;
    // With 800 units of height, 300 covered and a design height of 700, 500 stay visible, the
    // content is laid out 700 tall and can scroll by 200. The lower bound of 1 keeps a visible
    // part when everything is covered.
    const float visible = std::max(1.f, height - std::max(0.f, canvas->coveredBottom));
    const float laidOutHeight = std::max(visible, canvas->designHeight);
    canvas->scrollRange = laidOutHeight - visible;
    // A range that has shrunk pulls the scroll back with it. The clamped value is the one
    // recorded, or the next call would see a difference again.
    canvas->scroll = std::clamp(canvas->scroll, 0.f, canvas->scrollRange);
    canvas->laidOutScroll = canvas->scroll;
    canvas->laidOutCovered = canvas->coveredBottom;
    // Scrolling moves the whole content up by starting its rectangle above the output's top edge.
    Rect whole{0, -canvas->scroll, size.x / canvas->scale, laidOutHeight};
    root.SetLaidOutRect(whole);
    for (int pass = 0; pass < 2; ++pass)  // a second pass settles groups that fit their content
      for (Node* child : root.Children()) LayoutNode(*child, whole);
  }
  // Read after the passes, so that version changes made by the layout itself do not count as new
  // ones.
  laidOutVersion = device.LayoutVersion();
  laidOutSize = size;
}

// ---- drawing ----

void Interface::PaintNode(Node& node, Canvas& canvas, float alpha, std::optional<Rect> clip) {
  if (!node.ActiveSelf() || node.IsDestroying()) return;
  // Group alphas multiply on the way down: 0.5 inside 0.5 paints at 0.25. A subtree that is almost
  // invisible is skipped whole.
  if (auto* group = node.Get<CanvasGroup>(); group && group->Enabled()) alpha *= group->alpha;
  if (alpha <= 0.001f) return;
  float scale = canvas.Scale();
  const Rect& r = node.LaidOutRect();
  Rect pixels{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
  for (auto& component : node.Components())
    if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->Enabled()) {
      PaintContext context{drawing, pixels, scale, alpha, node.WorldScale(), node.WorldRotation()};
      drawing.SetClip(clip);
      graphic->Paint(context);
    }
  // The clip changes after the node's own graphics are painted, so it limits only the children,
  // and nested clips narrow each other.
  if (auto* clipper = node.Get<ClipRect>(); clipper && clipper->Enabled())
    clip = clip ? clip->Intersect(pixels) : pixels;
  for (Node* child : node.Children()) PaintNode(*child, canvas, alpha, clip);
}

void Interface::AfterFrame() {
  // Layout runs even when nothing will be painted, so rectangles are current without a renderer
  // too.
  Layout();
  if (!renderer && !paintsWithoutRenderer) return;
  drawing.Clear();
  drawing.SetClip(std::nullopt);
  // The world is painted before the canvases and therefore lies beneath them.
  if (worldPainter) worldPainter(drawing, OutputSize());
  for (Canvas* canvas : SortedCanvases())
    for (Node* child : canvas->GetNode().Children()) PaintNode(*child, *canvas, 1, std::nullopt);
  if (renderer) renderer->Draw(drawing, background);
}

// ---- pointer ----

Graphic* Interface::HitNode(Node& node, Canvas& canvas, Vec2 point, std::optional<Rect> clip, bool& blocked) {
  if (!node.ActiveSelf() || node.IsDestroying()) return nullptr;
  // A group that lets the pointer through, or is fully transparent, takes its whole subtree out of
  // the search, and what lies behind can be hit.
  if (auto* group = node.Get<CanvasGroup>(); group && group->Enabled() && (!group->blocksPointer || group->alpha <= 0))
    return nullptr;
  const Rect& r = node.LaidOutRect();
  if (auto* clipper = node.Get<ClipRect>(); clipper && clipper->Enabled()) clip = clip ? clip->Intersect(r) : r;
  if (clip && !clip->Contains(point)) return nullptr;
  // Children come before the node itself and in reverse, since the last one is painted on top.
  // They are tried before the node's own rectangle is tested because a child may reach outside it.
  const auto& children = node.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Graphic* hit = HitNode(**it, canvas, point, clip, blocked)) return hit;
  if (!r.Contains(point)) return nullptr;
  for (auto& component : node.Components())
    if (auto* graphic = dynamic_cast<Graphic*>(component.get());
        graphic && graphic->IsActive() && graphic->pointerTarget)
      return graphic;
  return nullptr;
}

Graphic* Interface::HitTest(Vec2 pixels) {
  Layout();
  auto canvases = SortedCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas& canvas = **it;
    Vec2 point = pixels / canvas.Scale();
    bool blocked = false;
    const auto& children = canvas.GetNode().Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      if (Graphic* hit = HitNode(**child, canvas, point, std::nullopt, blocked)) return hit;
  }
  return nullptr;
}

Vec2 Interface::PixelCentre(const Node& node) {
  Layout();
  Canvas* canvas = CanvasOf(node);
  float scale = canvas ? canvas->Scale() : 1;
  return node.LaidOutRect().Centre() * scale;
}

// The owner reference tells whether the element still exists, so OnBlur is never called on one
// that is gone. The new element is stored before its OnFocus runs, so Focused already names it
// there.
void Interface::Focus(TextFocusable* element, Component* owner) {
  if (focused == element && (!element || focusOwner)) return;
  if (focused && focusOwner) focused->OnBlur();
  focused = element;
  focusOwner = owner ? owner->Self() : Ref<Component>();
  if (focused) focused->OnFocus();
}

TextFocusable* Interface::Focused() const { return focusOwner ? focused : nullptr; }

bool Interface::KeyDown(Key key) const {
  return std::find(keysThisFrame.begin(), keysThisFrame.end(), key) != keysThisFrame.end();
}

void Interface::HandlePointer(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  if (event.kind == Kind::PointerDown) {
    Graphic* hit = HitTest(event.position);
    Canvas* canvas = hit ? CanvasOf(hit->GetNode()) : nullptr;
    float scale = canvas ? canvas->Scale() : 1;
    Press press;
    // Kept in units of the canvas that was hit, as are the later points of this press, so start
    // and movement can be compared.
    press.start = press.last = event.position / scale;
    press.canvas = canvas;
    Component* focusComponent = nullptr;
    TextFocusable* focusTarget = nullptr;
    if (hit && Interactable(&hit->GetNode())) {
      // The press and the drag may belong to different elements: a button inside a scrolling area
      // takes the press while the area takes the drag.
      auto* handler = FirstUpwards<PointerHandler>(&hit->GetNode(), [](PointerHandler& h) { return h.WantsPress(); });
      auto* dragger = FirstUpwards<PointerHandler>(&hit->GetNode(), [](PointerHandler& h) { return h.WantsDrag(); });
      if (auto* component = dynamic_cast<Component*>(handler)) press.handler = component->Self();
      if (auto* component = dynamic_cast<Component*>(dragger)) press.dragHandler = component->Self();
      focusTarget = FirstUpwards<TextFocusable>(&hit->GetNode(), [](TextFocusable&) { return true; });
      focusComponent = dynamic_cast<Component*>(focusTarget);
    }
    const bool keepsFocus = hit && FirstUpwards<KeepsFocus>(&hit->GetNode(), [](KeepsFocus&) { return true; });
    // A press on anything that neither takes text nor keeps the focus passes null here, and so
    // ends text entry.
    if (!keepsFocus) Focus(focusTarget, focusComponent);
    presses[event.pointer] = press;
    // The handler is fetched through its reference again because the focus change has just run
    // listeners, which may have removed it.
    if (auto* handler = dynamic_cast<PointerHandler*>(press.handler.Get()))
      handler->OnPointerDown({event.pointer, press.start, press.start, {}, {}});
    return;
  }
  if (event.kind == Kind::Wheel) {
    Graphic* hit = HitTest(event.position);
    if (!hit) return;
    // The wheel goes to what lies under the pointer now, whatever was pressed before.
    auto* scroller = FirstUpwards<PointerHandler>(&hit->GetNode(), [](PointerHandler& h) { return h.WantsScroll(); });
    Canvas* canvas = CanvasOf(hit->GetNode());
    if (scroller) scroller->OnScroll({event.pointer, event.position / canvas->Scale(), {}, {}, event.wheel});
    return;
  }
  auto found = presses.find(event.pointer);
  // Movement without a press, such as a mouse passing over, ends here.
  if (found == presses.end()) return;
  Press& press = found->second;
  float scale = press.canvas ? press.canvas->Scale() : 1;
  Vec2 point = event.position / scale;
  // The movement since the last event must be taken before `last` is overwritten below.
  PointerEventData data{event.pointer, point, press.start, point - press.last, {}};
  press.last = point;
  if (event.kind == Kind::PointerMove) {
    auto* dragger = dynamic_cast<PointerHandler*>(press.dragHandler.Get());
    // The distance goes back to pixels for the test, so the threshold does not depend on the
    // canvas scale: at scale 2, 5 units are enough. The event that starts the drag also delivers
    // its first OnDrag.
    if (!press.dragging && dragger && Distance(point, press.start) * scale >= kDragThresholdPixels) {
      press.dragging = true;
      dragger->OnBeginDrag(data);
    }
    if (press.dragging && dragger) dragger->OnDrag(data);
    return;
  }
  if (event.kind == Kind::PointerUp) {
    // Erasing destroys the record that `press` refers to, so a copy serves the callbacks, which
    // run with this press already closed.
    Press ended = press;
    presses.erase(found);
    auto* handler = dynamic_cast<PointerHandler*>(ended.handler.Get());
    auto* dragger = dynamic_cast<PointerHandler*>(ended.dragHandler.Get());
    if (ended.dragging && dragger) dragger->OnEndDrag(data);
    if (handler) {
      handler->OnPointerUp(data);
      // A press that became a drag of something else is no click; nor is one released elsewhere.
      bool draggedAway = ended.dragging && ended.dragHandler != ended.handler;
      Graphic* under = HitTest(event.position);
      bool over = false;
      // Walking up from what was hit lets a release over a button's label or icon count as one
      // over the button.
      for (Node* at = under ? &under->GetNode() : nullptr; at; at = at->Parent())
        if (at == &ended.handler->GetNode()) over = true;
      if (!draggedAway && over && ended.handler) handler->OnClick(data);
    }
  }
}

void Interface::HandleKey(const InputEvent& event) {
  TextFocusable* target = Focused();
  if (event.kind == InputEvent::Kind::KeyDown) {
    // Noted whether or not an element has the focus, so KeyDown also reports keys that went into a
    // text field.
    keysThisFrame.push_back(event.key);
    if (target) target->OnKey(event);
  } else if (event.kind == InputEvent::Kind::TextTyped) {
    if (target) target->OnText(event.text);
  } else if (event.kind == InputEvent::Kind::TextComposing) {
    if (target) target->OnComposing(event.text);
  } else if (event.kind == InputEvent::Kind::FocusLost) {
    // With the presses forgotten, a release that arrives later finds no record and clicks nothing.
    presses.clear();
  }
}

void Interface::BeforeFrame() {
  // Cleared first, so KeyDown answers for the events of one frame only, and gives false when there
  // is no input queue.
  keysThisFrame.clear();
  RunTweens(device);
  if (!input) return;
  for (const InputEvent& event : input->Take()) {
    // Each event has its own guard, so an exception from one listener is logged and the rest of
    // the queue is still handled.
    try {
      switch (event.kind) {
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerUp:
        case InputEvent::Kind::Wheel:
          HandlePointer(event);
          break;
        default:
          HandleKey(event);
          break;
      }
    } catch (const std::exception& error) {
      device.Log(LogLevel::Error, std::string("input handling failed: ") + error.what());
    }
  }
}

}  // namespace flickwell::inline platform::ui

namespace flickwell::inline platform::ui {

Canvas* CanvasScroll::OwnCanvas() const { return GetNode().Get<Canvas>(); }

// The range is what the last layout found. When the content fits, it is 0 and the drag is left to
// another handler further up.
bool CanvasScroll::WantsDrag() const {
  const Canvas* canvas = OwnCanvas();
  return canvas && canvas->ScrollRange() > 0;
}

bool CanvasScroll::WantsScroll() const { return WantsDrag(); }

// A finger moving up by 20 has a delta of -20 and so adds 20 to the scroll, within the range. The
// next Layout sees that the scroll differs from the one it laid out and moves the content.
void CanvasScroll::OnDrag(const PointerEventData& event) {
  // The layout follows the finger.
  if (Canvas* canvas = OwnCanvas())
    canvas->scroll = std::clamp(canvas->scroll - event.delta.y, 0.f, canvas->ScrollRange());
}

// The wheel works in the same sense: a positive y scrolls back towards the top.
void CanvasScroll::OnScroll(const PointerEventData& event) {
  if (Canvas* canvas = OwnCanvas())
    canvas->scroll = std::clamp(canvas->scroll - event.wheel.y * kWheelUnits, 0.f, canvas->ScrollRange());
}

}  // namespace flickwell::inline platform::ui
