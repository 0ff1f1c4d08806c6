#include "scenes/right_to_left.h"

#include "content/arabic_translator_ctrl.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "shell/arabic_auto_update_text.h"

namespace flickwell::scenes {

using content::ArabicTranslatorCtrl;

void GiveRightToLeftFixers(Node& root) {
  for (ui::Label* label : root.GetAllInChildren<ui::Label>(true)) {
    Node& node = label->GetNode();
    if (dynamic_cast<ui::RichLabel*>(label) || node.name.find(ArabicTranslatorCtrl::kCopySuffix) != std::string::npos)
      continue;
    // A field draws its own text under its caret.
    if (node.GetInParent<ui::InputField>()) continue;
    // The label itself stands on the copy's side too: a row whose text comes in as it shows is drawn by
    // the label for a frame before the copy takes over, and would jump across.
    if (shell::ArabicSelected() && node.tag == ArabicTranslatorCtrl::kFlipTag)
      label->horizontal = HorizontalAlignment::Right;
    label->rightToLeftParagraphs = shell::ArabicSelected();
    ui::Label& copy = content::MakeRightToLeftCopy(*label);
    auto& fixer = node.Add<shell::ArabicMultilineText>();
    fixer.txt = label->Self<ui::Label>();
    fixer.visibleText = copy.Self<ui::Label>();
  }
}

void AddRightToLeftController(Device& device) {
  auto& controller = device.CreateNode("ArabicTranslatorCtrl").Add<ArabicTranslatorCtrl>();
  for (Node* root : device.Roots())
    if (root->GetInChildren<ui::Canvas>(true)) controller.UIRoots.push_back(root->Self());
}

}  // namespace flickwell::scenes
