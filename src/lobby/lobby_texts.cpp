/*
 * Finds a slot's text by its position: the place of an identifier in one list is the place of its
 * text in the table beside it. The live text holder is asked first and the table shipped with the
 * game second, so a slot the holder cannot fill still gets its built-in words.
 */
#include "lobby/lobby_texts.h"

#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/resources.h"
#include "shell/ui_text_holder.h"

namespace flickwell::lobby {

namespace {
// The table that ships with the game, read once: what a slot says until a campaign's table is loaded.
struct BuiltInTable {
  std::vector<std::string> identifiers;
  shell::UIInterfaceText texts;
};

const BuiltInTable& BuiltIn() {
  // Filled on the first call and kept for the rest of the run, so later lookups read no resource
  // again.
  static const BuiltInTable table = [] {
    BuiltInTable read;
    auto slots = BuiltInResources::Text("Quiz/UISlots");
    auto texts = BuiltInResources::Text("Quiz/UIText");
    if (slots) ReadJson(*slots, read.identifiers);
    if (texts) ReadJson(*texts, read.texts);
    return read;
  }();
  return table;
}

// `found` tells a slot whose text is empty from a slot without one. It is only ever set to true,
// so the caller starts it as false.
Text Lookup(const std::vector<std::string>& identifiers, const shell::UIInterfaceText& table,
            std::string_view identifier, bool& found) {
  for (size_t i = 0; i < identifiers.size(); ++i)
    if (identifiers[i] == identifier && i < table.textContent.size() && table.textContent[i]) {
      found = true;
      return *table.textContent[i];
    }
  return {};
}
}  // namespace

Text InterfaceText(std::string_view identifier) {
  bool found = false;
  if (auto* holder = shell::UITextHolder::Instance.Get()) {
    std::vector<std::string> identifiers;
    for (const auto& slot : holder->allText) identifiers.push_back(slot.uiTextIdentifiers);
    Text text = Lookup(identifiers, holder->uIInterfaceText, identifier, found);
    if (found) return text;
  }
  return Lookup(BuiltIn().identifiers, BuiltIn().texts, identifier, found);
}

Text InterfaceText(std::string_view identifier, std::string_view fallback) {
  Text text = InterfaceText(identifier);
  return text.empty() ? ToText(fallback) : text;
}

}  // namespace flickwell::lobby
