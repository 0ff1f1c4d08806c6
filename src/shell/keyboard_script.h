#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/text.h"
#include "platform/ui/input_field.h"

namespace flickwell::shell {

// The game's own on-screen keyboard, for phones in a browser, where the system's keyboard can't reach the
// game's fields. The page says whether it runs on a phone; off a phone the keyboard never shows.
class KeyboardScript : public Component {
 public:
  // The newest keyboard takes the instance; an older one stays as it is.
  static inline LiveInstance<KeyboardScript> Instance;

  Ref<Node> keyboardCanvas;
  // The keys' panel inside the canvas: it moves to the other half of the screen from the field in use.
  Ref<Node> keyboardPanel;
  bool isMobileDevice = false;
  // The field that the keys type into: the one focused last.
  Ref<ui::InputField> TextField;
  Ref<Node> EngLayoutSml, EngLayoutBig, SymbLayout;

  // The page's call: "true" exactly says a phone or tablet; an empty text changes nothing.
  void IsMobileDevice(const std::string& text);

  void alphabetFunction(const Text& typed);
  void BackSpace();
  void ShowLayout(Ref<Node> layout);
  void CloseAllLayouts();
  void FocusInput(Ref<ui::InputField> field);
  void CloseInputKeyboard();

 protected:
  void Wake() override;
  void Begin() override;

 private:
  // Units between the field being typed in and the keys.
  static constexpr float kClearance = 12;
  void KeepClearOf(const ui::InputField& field);
  void Uncover();
  Ref<Node> covered;  // the canvas whose bottom the keys cover
};

// Sits on an input field and hands it to the keyboard when the field takes the focus, and takes the keyboard
// away when the field goes from the screen with its panel.
class DetectInputFocus : public Component {
 public:
  Ref<ui::InputField> nativeInput;

 protected:
  // On waking, which comes as the field's panel is first shown: a panel that focuses its field as it
  // opens finds the hook already there.
  void Wake() override;
  void Hidden() override;
};

// Moves the keyboard to where the player drags it, so that it never has to cover the field in use.
class KeyboardDragHandler : public Component, public ui::PointerHandler {
 public:
  bool WantsDrag() const override { return true; }
  void OnDrag(const ui::PointerEventData& data) override;
};

}  // namespace flickwell::shell
