#pragma once

#include <string>
#include <vector>

#include "platform/text.h"
#include "shell/ui_text_holder.h"

namespace flickwell::scenes {

// The text slots of a scene being built: every label made by a widget joins the slot of its
// identifier and shows the built-in text of that slot until a table is applied.
struct Texts {
  std::vector<shell::UITextField>* slots = nullptr;

  // Fills `slots` with every built-in identifier, in the order of the built-in table.
  static Texts ForTable(std::vector<shell::UITextField>& slots);
  Text BuiltIn(const std::string& identifier) const;
  void Register(const std::string& identifier, ui::Label& label);
};

}  // namespace flickwell::scenes
