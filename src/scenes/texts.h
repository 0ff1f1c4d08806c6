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
  // A scene made after the start scene: its labels join the slots of the table that the start scene
  // brought along, or `alone` when there is none (a board tried out on its own).
  static Texts ForLaterScene(std::vector<shell::UITextField>& alone);
  Text BuiltIn(const std::string& identifier) const;
  void Register(const std::string& identifier, ui::Label& label);
  // Writes the loaded table into every label of the slots, once a later scene's labels have joined them.
  void Apply() const;
  // The current text of a slot: the loaded table's when there is a table, else the built-in one.
  static Text Current(const std::string& identifier);
};

}  // namespace flickwell::scenes
