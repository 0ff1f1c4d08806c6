#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::inline platform::ui {

// A one-line (or multi-line) text field: caret, selection, paste, input-method text, and
// scrolling when the text is longer than the field.
class InputField : public Selectable, public TextFocusable {
 public:
  enum class Content { Standard, Email, WholeNumber, Name };

  Ref<Label> textLabel;    // shows the text; its rectangle is the visible part
  Ref<Label> placeholder;  // shown while the text is empty
  Ref<Graphic> caret;      // a thin bar, moved to the caret
  Ref<Graphic> selection;  // a tinted box behind the selected text
  Content content = Content::Standard;
  int characterLimit = 0;  // 16-bit units; 0: no limit
  bool multiLine = false;
  Action<const Text&> onValueChanged;
  Action<const Text&> onEndEdit;
  Action<const Text&> onSubmit;
  // Runs when the focus arrives, so a form can tell which field is in use.
  Action<> onFocus;

  const Text& GetText() const { return text; }
  // Sets the text without the value-changed listeners (as code that fills a form expects).
  void SetTextWithoutNotify(Text value);
  void SetText(Text value);
  bool IsFocused() const { return focused; }
  void Activate();    // takes the focus
  void Deactivate();  // gives it up
  size_t CaretIndex() const { return caretIndex; }

  void OnClick(const PointerEventData& data) override;
  void OnPointerDown(const PointerEventData& data) override;
  bool WantsDrag() const override { return focused; }
  void OnDrag(const PointerEventData& data) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnKey(const InputEvent& event) override;
  void OnText(const std::string& utf8) override;
  void OnComposing(const std::string& utf8) override;

 protected:
  void Begin() override;
  void LateFrame() override;

 private:
  void Insert(const Text& typed);
  void EraseSelection();
  bool Accepts(char32_t character) const;
  void Changed();
  void Refresh();
  size_t IndexAtPointer(Vec2 point);
  Text text;
  Text composing;
  size_t caretIndex = 0, anchorIndex = 0;
  float scroll = 0;  // units the text is moved left to keep the caret in view
  float blinkClock = 0;
  bool focused = false;
};

}  // namespace flickwell::inline platform::ui
