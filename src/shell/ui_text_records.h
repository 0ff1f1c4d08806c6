#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::shell {

// One slot of the interface text table: its identifier and the labels that show its text.
struct UITextField {
  std::string uiTextIdentifiers;
  std::vector<Ref<ui::Label>> textComponent;
  std::vector<Ref<ui::RichLabel>> richTextComponent;
};

// The loaded table: entry i belongs to slot i; an entry may be null.
struct UIInterfaceText {
  std::vector<std::optional<Text>> textContent;
};
FLICKWELL_RECORD(UIInterfaceText, textContent);

// Where a load finds the stored tables; the content store fills it in when it starts a load. A load
// without one shows the built-in table.
struct UITextStore {
  std::string folder;  // one table under it for each campaign and language
  std::string fileName = "UIText.json";
  // The campaigns document is stored, so a missing folder can be written again from it.
  bool documentStored = false;
  // Writes the folder again from the stored document; the load waits for the run.
  std::function<RoutineRun()> writeFolder;
  // Starts the load over once the folder has been written.
  std::function<void()> loadAgain;
  // Told once a stored or built-in table has been applied.
  std::function<void()> applied;
};

}  // namespace flickwell::shell
