/*
 * Swaps a label's logical text for a shaped right-to-left copy while Arabic is selected, and puts
 * the logical text back for other languages. Text holds the logical string and lastResult the
 * shaped one last written; a label that still equals lastResult shows this component's own output,
 * and anything else is new text. CurrentSource therefore has to run before FixTextForUI, which
 * overwrites both the label and lastResult. The rich-text component shapes nothing and only
 * handles text, alignment and the label's enabled state.
 */
#include "shell/arabic_text_manual_update.h"

#include "platform/bidi.h"
#include "platform/log.h"
#include "shell/choice_events.h"

namespace flickwell::shell {

namespace {
// Markup does not survive reordering: a fixed rich text is shown plain.
platform::Text WithoutMarkup(const platform::Text& text) {
  platform::Text plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'<') {
      size_t close = text.find(u'>', i);
      // A '<' opens a tag only when its '>' is fewer than 32 characters on; a lone '<' stays as
      // text. In "<b>hi" i jumps from 0 to 2, and the loop's own step goes on at 'h'.
      if (close != platform::Text::npos && close - i < 32) {
        i = close;
        continue;
      }
    }
    plain.push_back(text[i]);
  }
  return plain;
}
}  // namespace

void ArabicTextManualUpdate::Wake() {
  if (!txt) txt = GetNode().Get<ui::Label>() ? GetNode().Get<ui::Label>()->Self<ui::Label>() : Ref<ui::Label>();
  if (txt) initAlignment = AlignmentOf(*txt);
  ChoiceEvents::languageChanged.Subscribe(*this, [this](const std::string& code) { ChangeTextAndFix(code); });
  ChoiceEvents::campaignChanged.Subscribe(*this, [this](const std::string& campaign) { OnCampaignChanged(campaign); });
}

void ArabicTextManualUpdate::Shown() {
  if (!ArabicSelected()) return;
  Text = CurrentSource();
  FixTextForUI();
  ResetText(true);
}

void ArabicTextManualUpdate::Begin() {
  if (!txt || !isInputField) return;
  Align(*txt, ArabicSelected() ? kMiddleRight : initAlignment);
}

void ArabicTextManualUpdate::ChangeTextAndFix(const std::string&) { StartRoutine(AfterLanguageEvent()); }
void ArabicTextManualUpdate::OnCampaignChanged(const std::string&) { StartRoutine(AfterLanguageEvent()); }

Routine ArabicTextManualUpdate::AfterLanguageEvent() {
  // Other listeners of the same event may still have to write the label's new text; read at once,
  // it could be the old language's.
  co_await EndOfFrame{};
  if (ArabicSelected()) {
    Text = CurrentSource();
    FixTextForUI();
    if (isInputField && txt) Align(*txt, kMiddleRight);
    co_return;
  }
  RestoreLogicalText();
  if (txt && !IsRightToLeftCopy(*txt)) Align(*txt, kMiddleLeft);
}

platform::Text ArabicTextManualUpdate::CurrentSource() const {
  const ui::Label* shown = targetText ? static_cast<const ui::Label*>(targetText.Get()) : txt.Get();
  if (!shown) return Text;
  // The label still shows the shaped copy, so the logical string is the one in Text.
  if (lastResult && shown->GetText() == *lastResult) return Text;
  return shown->GetText();
}

void ArabicTextManualUpdate::RestoreLogicalText() {
  if (!lastResult) return;
  // A label whose text has changed since the last fix already holds newer text and is left alone.
  if (txt && txt->GetText() == *lastResult) {
    txt->shapesRightToLeft = true;
    txt->SetText(Text);
  }
  if (targetText && targetText->GetText() == *lastResult) targetText->SetText(Text);
  lastResult.reset();
}

void ArabicTextManualUpdate::FixTextForUI() {
  if (!txt) return;
  if (!Text.empty()) {
    ui::Label& layout = *txt;
    // Tags are dropped only if there is a rich-text target and right-to-left letters; other text
    // keeps its markup for targetText.
    platform::Text source = targetText && HasRightToLeft(Text) ? WithoutMarkup(Text) : Text;
    platform::Text result = ShapeInLabel(layout, source, ShowTashkeel, UseHinduNumbers, isInputField);
    layout.SetText(result);
    lastResult = result;
  }
  // Runs for an empty Text too: nothing is shaped then, but targetText still gets what txt shows.
  if (targetText) targetText->SetText(txt->GetText());
}

void ArabicTextManualUpdate::ResetText(bool) {
  if (txt) txt->Layout();
}

void ArabicTextManualUpdateRichText::Wake() {
  if (!txt) txt = GetNode().Get<ui::RichLabel>() ? GetNode().Get<ui::RichLabel>()->Self<ui::RichLabel>() : txt;
  if (txt) initAlignment = AlignmentOf(*txt);
  ChoiceEvents::languageChanged.Subscribe(*this, [this](const std::string&) { OnLanguageEvent(); });
  ChoiceEvents::campaignChanged.Subscribe(*this, [this](const std::string&) { OnLanguageEvent(); });
}

void ArabicTextManualUpdateRichText::Begin() {
  if (txt && isInputField && !ArabicSelected()) Align(*txt, initAlignment);
}

void ArabicTextManualUpdateRichText::Frame() {
  // While txt is null, checked stays false and the next frame tries again; after that the label is
  // never switched off a second time.
  if (checked || !txt) return;
  checked = true;
  if (!isInputField && txt->Enabled()) {
    Log::Info("xs.enabled = false");
    txt->SetEnabled(false);
  }
}

void ArabicTextManualUpdateRichText::OnLanguageEvent() {
  if (!txt) return;
  if (ArabicSelected())
    Text = txt->GetText();
  else if (!IsRightToLeftCopy(*txt))
    Align(*txt, initAlignment);
}

}  // namespace flickwell::shell
