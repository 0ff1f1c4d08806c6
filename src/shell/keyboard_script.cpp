#include "shell/keyboard_script.h"

#include "platform/log.h"

namespace flickwell::shell {

void KeyboardScript::Wake() { Instance = this; }

void KeyboardScript::Begin() { Log::Error(isMobileDevice ? "DeviceType - mobile" : "DeviceType - not mobile"); }

void KeyboardScript::IsMobileDevice(const std::string& text) {
  if (text.empty()) return;
  isMobileDevice = text == "true";
}

void KeyboardScript::alphabetFunction(const Text& typed) {
  if (auto* field = TextField.Get()) field->SetText(field->GetText() + typed);
}

void KeyboardScript::BackSpace() {
  auto* field = TextField.Get();
  if (!field || field->GetText().empty()) return;
  Text text = field->GetText();
  text.pop_back();
  field->SetText(std::move(text));
}

void KeyboardScript::ShowLayout(Ref<Node> layout) {
  if (!isMobileDevice) return;
  if (auto* canvas = keyboardCanvas.Get()) canvas->Show();
  CloseAllLayouts();
  if (auto* shown = layout.Get()) shown->Show();
}

void KeyboardScript::CloseAllLayouts() {
  for (const Ref<Node>& layout : {EngLayoutSml, EngLayoutBig, SymbLayout})
    if (auto* node = layout.Get()) node->Hide();
}

void KeyboardScript::FocusInput(Ref<ui::InputField> field) {
  TextField = field;
  if (!isMobileDevice) return;
  if (auto* canvas = keyboardCanvas.Get()) canvas->Show();
  if (auto* focused = field.Get()) KeepClearOf(*focused);
}

void KeyboardScript::KeepClearOf(const ui::InputField& field) {
  auto* canvas = keyboardCanvas.Get();
  auto* panel = keyboardPanel.Get();
  if (!canvas || !panel) return;
  const Rect& screen = canvas->LaidOutRect();
  const Rect& place = field.GetNode().LaidOutRect();
  const bool fieldLow = place.Centre().y > screen.Centre().y;
  RectBox box = panel->Box();
  const float top = fieldLow ? 0.f : 1.f;
  box.anchorMin = {0, top};
  box.anchorMax = {1, top};
  box.pivot = {0.5f, top};
  box.position = {};
  panel->SetBox(box);
}

void KeyboardScript::CloseInputKeyboard() {
  // The field is done with, as after the return key: a tap on it brings the keys back.
  if (auto* field = TextField.Get()) field->Deactivate();
  if (auto* canvas = keyboardCanvas.Get()) canvas->Hide();
}

void DetectInputFocus::Wake() {
  auto* field = GetNode().Get<ui::InputField>();
  if (!field) return;
  nativeInput = field->Self<ui::InputField>();
  field->onFocus.Add([field = nativeInput] {
    if (auto* keyboard = KeyboardScript::Instance.Get()) keyboard->FocusInput(field);
  });
}

void DetectInputFocus::Hidden() {
  // A field that leaves the screen gives up the focus, so that it takes it, and the keys, again when it is back.
  if (auto* field = nativeInput.Get(); field && !GetNode().IsDestroying()) field->Deactivate();
  auto* keyboard = KeyboardScript::Instance.Get();
  if (keyboard && nativeInput && keyboard->TextField == nativeInput) keyboard->CloseInputKeyboard();
}

void KeyboardDragHandler::OnDrag(const ui::PointerEventData& data) {
  Node& node = GetNode();
  node.SetAnchoredPosition(node.Box().position + data.delta);
}

}  // namespace flickwell::shell
