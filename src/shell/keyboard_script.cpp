#include "shell/keyboard_script.h"

#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/interface.h"

namespace flickwell::shell {

void KeyboardScript::Wake() { Instance = this; }

void KeyboardScript::Begin() { Log::Error(isMobileDevice ? "DeviceType - mobile" : "DeviceType - not mobile"); }

void KeyboardScript::IsMobileDevice(const std::string& text) {
  if (text.empty()) return;
  isMobileDevice = text == "true";
}

// The keys type and erase where the caret stands, as the field's own keys do.
void KeyboardScript::alphabetFunction(const Text& typed) {
  if (auto* field = TextField.Get()) field->OnText(ToUtf8(typed));
}

void KeyboardScript::BackSpace() {
  if (auto* field = TextField.Get()) field->OnKey(InputEvent{.kind = InputEvent::Kind::KeyDown, .key = Key::Backspace});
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
  auto* keysNode = keyboardCanvas.Get();
  auto* panel = keyboardPanel.Get();
  auto* interface = ui::Interface::Of(GetDevice());
  if (!keysNode || !panel || !interface) return;
  // The keys stand at the bottom, as a phone's own do; the screen under them keeps to the rest of the
  // output, and scrolls the field being typed in into view above them.
  RectBox box = panel->Box();
  box.anchorMin = {0, 1};
  box.anchorMax = {1, 1};
  box.pivot = {0.5f, 1};
  box.position = {};
  panel->SetBox(box);
  Uncover();
  auto* keys = keysNode->Get<ui::Canvas>();
  ui::Canvas* under = interface->CanvasOf(field.GetNode());
  if (!keys || !under || under == keys) return;
  interface->Layout();
  under->coveredBottom = panel->LaidOutRect().height * keys->Scale() / under->Scale();
  covered = under->GetNode().Self();
  interface->Layout();
  const Rect& place = field.GetNode().LaidOutRect();
  const float visible = interface->OutputSize().y / under->Scale() - under->coveredBottom;
  const float bottom = place.y + place.height + kClearance;
  if (bottom > visible) under->scroll += bottom - visible;
  if (place.y < 0) under->scroll += place.y;
  interface->Layout();
}

void KeyboardScript::Uncover() {
  if (Node* node = covered.Get())
    if (auto* canvas = node->Get<ui::Canvas>()) canvas->coveredBottom = 0;
  covered = {};
}

void KeyboardScript::CloseInputKeyboard() {
  // The field is done with, as after the return key: a tap on it brings the keys back.
  if (auto* field = TextField.Get()) field->Deactivate();
  if (auto* canvas = keyboardCanvas.Get()) canvas->Hide();
  Uncover();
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
