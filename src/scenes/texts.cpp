/*
 * Keeps the link between text identifiers and the labels that show them. The built-in table is
 * read once, on first use. ForTable turns its identifiers into slots, Register gives a label its
 * built-in text and adds it to its slot, and Apply has the holder update the labels later.
 */
#include "scenes/texts.h"

#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace flickwell::scenes {

namespace {
struct BuiltInTable {
  std::vector<std::string> identifiers;
  shell::UIInterfaceText texts;
  bool loaded = false;
};

const BuiltInTable& Table() {
  static BuiltInTable table;
  if (table.loaded) return table;
  // Set before reading, so a failed read is logged once and not tried again; the table then stays
  // as far as it was filled.
  table.loaded = true;
  std::string error;
  auto slots = BuiltInResources::Text("Quiz/UISlots");
  auto texts = BuiltInResources::Text("Quiz/UIText");
  if (!slots || !ReadJson(*slots, table.identifiers, &error))
    Log::Error("the built-in list of text slots can't be read: " + error);
  if (!texts || !ReadJson(*texts, table.texts, &error)) Log::Error("the built-in text table can't be read: " + error);
  return table;
}
}  // namespace

Texts Texts::ForTable(std::vector<shell::UITextField>& slots) {
  for (const auto& identifier : Table().identifiers) {
    bool present = false;
    for (auto& slot : slots) present = present || slot.uiTextIdentifiers == identifier;
    // Only missing identifiers are added, so a later scene can pass the same table again and keep
    // the labels already in its slots.
    if (!present) slots.push_back({identifier, {}, {}});
  }
  return Texts{&slots};
}

Texts Texts::ForLaterScene(std::vector<shell::UITextField>& alone) {
  if (shell::UITextHolder* holder = shell::UITextHolder::Instance.Get()) return ForTable(holder->allText);
  alone.clear();
  return ForTable(alone);
}

void Texts::Apply() const {
  shell::UITextHolder* holder = shell::UITextHolder::Instance.Get();
  if (holder && slots == &holder->allText) holder->UpdateTextComponents();
}

Text Texts::Current(const std::string& identifier) {
  if (shell::UITextHolder* holder = shell::UITextHolder::Instance.Get())
    return holder->GetUITextByIndentifier(identifier);
  return Texts{}.BuiltIn(identifier);
}

Text Texts::BuiltIn(const std::string& identifier) const {
  const auto& table = Table();
  // Identifiers and texts are matched by position. A null entry gives an empty text; an identifier
  // past the end of the texts falls through to the error and is itself shown.
  for (size_t i = 0; i < table.identifiers.size(); ++i)
    if (table.identifiers[i] == identifier && i < table.texts.textContent.size())
      return table.texts.textContent[i].value_or(Text());
  Log::Error("there is no built-in text for \"" + identifier + "\"");
  return ToText(identifier);
}

void Texts::Register(const std::string& identifier, ui::Label& label) {
  label.SetText(BuiltIn(identifier));
  if (!slots) return;
  for (auto& slot : *slots)
    if (slot.uiTextIdentifiers == identifier) {
      if (auto* rich = dynamic_cast<ui::RichLabel*>(&label))
        slot.richTextComponent.push_back(rich->Self<ui::RichLabel>());
      else
        slot.textComponent.push_back(label.Self<ui::Label>());
      return;
    }
  slots->push_back({identifier, {}, {}});
  // The slot now exists, so this second call finds it and goes no deeper.
  Register(identifier, label);
}

}  // namespace flickwell::scenes
