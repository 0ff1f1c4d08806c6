/*
 * Collects the labels of an interface text and works out what the screen shows for them.
 * ShownLabel picks the label that is on the screen, and DrawnText gives the text as that label
 * draws it.
 */
#include "support/shown_text.h"

#include "content/arabic_translator_ctrl.h"
#include "platform/bidi.h"
#include "platform/ui/label.h"

namespace flickwell::support {

std::vector<ui::Label*> SlotLabels(const shell::UITextField& slot) {
  std::vector<ui::Label*> labels;
  for (const auto& label : slot.textComponent)
    if (label) labels.push_back(label.Get());
  for (const auto& label : slot.richTextComponent)
    if (label) labels.push_back(label.Get());
  return labels;
}

ui::Label& ShownLabel(ui::Label& label) {
  Node* copy = label.GetNode().FindChild(label.Name() + content::ArabicTranslatorCtrl::kCopySuffix);
  if (!copy || !copy->ActiveInHierarchy()) return label;
  // A copy node that has no label of its own falls back to the original.
  ui::Label* shown = copy->Get<ui::Label>();
  return shown ? *shown : label;
}

Text DrawnText(const ui::Label& shown) {
  // Rich text, and text without right-to-left letters, comes back as it is stored.
  if (shown.shapesRightToLeft && !shown.richText && HasRightToLeft(shown.GetText()))
    return ShapeArabic(shown.GetText());
  return shown.GetText();
}

}  // namespace flickwell::support
