#pragma once

#include "platform/drawing.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace flickwell::inline platform::ui {

// The root of an interface: it scales a layout made for `referenceSize` to the output. With
// `matchHeight` 0 the width decides the scale, with 1 the height, between them a blend.
class Canvas : public Component {
 public:
  Vec2 referenceSize{390, 844};
  float matchHeight = 0.5f;
  // Never fewer points of the screen to a unit than this: on a small or short output the layout gets more
  // units in place of smaller type and targets. 0 leaves the scale to the match alone.
  float minScale = 0;
  int sortOrder = 0;  // higher draws later, on top

  // A layout this many units tall at least: on a shorter output it is laid out at this height and
  // scrolled (CanvasScroll) so that all of it can be reached. 0 fits the layout to the output.
  float designHeight = 0;
  // Units at the bottom of the output that something else covers (an on-screen keyboard): the layout
  // keeps to the rest, and one that needs more room scrolls.
  float coveredBottom = 0;
  // How far the layout is moved up, in units, from 0 to ScrollRange(); kept within it by the layout.
  float scroll = 0;

  // Interface units to output pixels.
  float Scale() const { return scale; }
  float ScrollRange() const { return scrollRange; }

 private:
  friend class Interface;
  float scale = 1;
  float scrollRange = 0;
  float laidOutScroll = 0, laidOutCovered = 0;
};

// Fades and blocks a whole subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksPointer = true;
};

// Clips what its subtree draws, and what it can be pressed at, to its own rectangle.
class ClipRect : public Component {};

// The pointer's side of an interface element. Any component may implement some of these; the
// first one found from the pressed element upwards gets each kind of event.
struct PointerEventData {
  int pointer = 0;
  Vec2 position;       // canvas units
  Vec2 pressPosition;  // canvas units
  Vec2 delta;          // canvas units since the last event
  Vec2 wheel;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool WantsPress() const { return true; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnClick(const PointerEventData&) {}
  virtual bool WantsDrag() const { return false; }
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual bool WantsScroll() const { return false; }
  virtual void OnScroll(const PointerEventData&) {}
};

// An element that takes typed text while it has the focus.
class TextFocusable {
 public:
  virtual ~TextFocusable() = default;
  virtual void OnFocus() {}
  virtual void OnBlur() {}
  virtual void OnKey(const InputEvent&) {}
  virtual void OnText(const std::string& /*utf8*/) {}
  virtual void OnComposing(const std::string& /*utf8*/) {}
};

// On a canvas's root: a drag that nothing under it takes, or the wheel, scrolls a canvas whose layout is
// taller than the output.
class CanvasScroll : public Component, public PointerHandler {
 public:
  static constexpr float kWheelUnits = 48;
  bool WantsPress() const override { return false; }
  bool WantsDrag() const override;
  bool WantsScroll() const override;
  void OnDrag(const PointerEventData& event) override;
  void OnScroll(const PointerEventData& event) override;

 private:
  Canvas* OwnCanvas() const;
};

}  // namespace flickwell::inline platform::ui
