/*
 * Holds three label helpers: one colours lists of labels, one mirrors a parent's plain label into
 * a rich one, one draws underscores to match a text. The last two compare the source's text with a
 * stored copy every frame and rewrite their label only on a change.
 */
#include "shell/text_helpers.h"

#include "platform/log.h"

namespace flickwell::shell {

void TextColorsHolder::UpdateUITextColors() {
  for (auto& list : textFieldsList)
    for (auto& label : list.textFields)
      if (label) label->color = list.textColor;
  for (auto& list : RichTextFieldsList)
    for (auto& label : list.RichTextFields)
      if (label) label->color = list.RichTextColor;
}

void UITextToRichText::Begin() {
  Node* parent = GetNode().Parent();
  ui::Label* legacy = parent ? parent->Get<ui::Label>() : nullptr;
  ui::RichLabel* rich = GetNode().Get<ui::RichLabel>();
  // The parent's legacy label may be a rich one itself; only a plain legacy label is a source.
  if (legacy && dynamic_cast<ui::RichLabel*>(legacy)) legacy = nullptr;
  // Leaving here keeps source and current empty, which turns Frame into a no-op.
  if (!legacy || !rich) return;
  source = legacy->Self<ui::Label>();
  current = rich->Self<ui::RichLabel>();
  shown = legacy->GetText();
  rich->SetText(shown);
  legacy->SetEnabled(false);
}

void UITextToRichText::Frame() {
  if (!source || !current) return;
  if (source->GetText() != shown) {
    shown = source->GetText();
    current->SetText(shown);
  }
}

void UnderlineTest::Begin() {
  if (auto* own = GetNode().Get<ui::Label>()) curTxt = own->Self<ui::Label>();
  if (!sourceTxt || !curTxt) return;
  UpdateUnderline(curTxt->GetText());
}

void UnderlineTest::Frame() {
  if (!sourceTxt || !curTxt) return;
  const Text& now = sourceTxt->GetText();
  // The checked flag forces the first pass even when the source is empty and so equals lastSource.
  if (!checked || now != lastSource) {
    checked = true;
    lastSource = now;
    UpdateUnderline(now);
  }
}

void UnderlineTest::UpdateUnderline(const Text& source) {
  Log::Error("UpdateUnderline");
  Text underline;
  // Two underscores stand for each UTF-16 unit and one for a space: "Hi yo" gives nine.
  for (char16_t unit : source) underline += unit == u' ' ? u"_" : u"__";
  if (curTxt) curTxt->SetText(underline);
}

}  // namespace flickwell::shell
