#pragma once

#include <vector>

#include "platform/text.h"
#include "shell/ui_text_records.h"

namespace flickwell::ui {
class Label;
}

namespace flickwell::support {

// The labels of an interface text's slot, plain and rich, that are still there.
std::vector<ui::Label*> SlotLabels(const shell::UITextField& slot);
// The label that puts `label`'s text on the screen: its right-to-left copy while that shows, else itself.
ui::Label& ShownLabel(ui::Label& label);
// What a label puts on the screen, in display order: its text as it stands, or joined and right to left
// when it shapes its own (plain) Arabic text.
Text DrawnText(const ui::Label& shown);

}  // namespace flickwell::support
