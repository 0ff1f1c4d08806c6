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
    ui::Label& copy = content::MakeRightToLeftCopy(*label);
    if (shell::ArabicSelected() && node.tag == ArabicTranslatorCtrl::kFlipTag)
      copy.horizontal = HorizontalAlignment::Right;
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
