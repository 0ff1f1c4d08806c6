#pragma once

#include "platform/ui/controls.h"

namespace flickwell::inline platform::ui {

// A clipped viewport over a taller content: dragged or wheeled, it glides and stops at the ends.
class ScrollView : public Component, public PointerHandler {
 public:
  Ref<Node> content;            // a child of the viewport, its height usually fitted to its own children
  float deceleration = 0.135f;  // velocity kept after one second of gliding
  Action<float> onScrolled;

  // 1 at the top, 0 at the bottom.
  float VerticalPosition() const;
  void SetVerticalPosition(float position);
  // Whether the end of the content is in view: scrolled to the bottom, or all of it fits.
  bool AtBottom() const;

  bool WantsPress() const override { return false; }
  bool WantsDrag() const override { return true; }
  bool WantsScroll() const override { return true; }
  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;
  void OnScroll(const PointerEventData& data) override;

 protected:
  void LateFrame() override;

 private:
  float Range() const;
  void MoveTo(float offset);
  float velocity = 0;
  bool dragging = false;
};

// A choice among texts: a button that shows the chosen one and opens the list of all.
class Dropdown : public Selectable {
 public:
  std::vector<Text> options;
  Ref<class Label> caption;  // shows the chosen option
  Action<int> onValueChanged;
  // The list is built under this node when it opens (the top of the screen, so nothing covers it).
  Ref<Node> listParent;

  int Value() const { return value; }
  // Code that sets the value runs no handler.
  void SetValueWithoutNotify(int index);
  void ClearOptions();
  void AddOptions(const std::vector<Text>& more);
  void RefreshShownValue();
  bool IsOpen() const { return static_cast<bool>(list); }
  void Show();
  void Hide();
  void Choose(int index);  // what a tap on a row does

  void OnClick(const PointerEventData&) override;

 protected:
  void Hidden() override;

 private:
  int value = 0;
  Ref<Node> list;
};

}  // namespace flickwell::inline platform::ui
