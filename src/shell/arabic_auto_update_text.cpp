/*
 * Mirrors a source label's text into a copy that shows it shaped for right-to-left reading. Each
 * frame compares the source with the last text seen; a change starts a routine that waits one
 * physics step, shapes the text through the copy's own layout and remembers what it fixed.
 * `watched` decides when to ask for a fix, `oldText` whether one is still needed. The two derived
 * constructors merely set flags that these steps test.
 */
#include "shell/arabic_auto_update_text.h"

#include "platform/bidi.h"
#include "platform/prefs.h"
#include "platform/ui/interface.h"

namespace flickwell::shell {

TextAlignment AlignmentOf(const ui::Label& label) { return {label.horizontal, label.vertical}; }

void Align(ui::Label& label, TextAlignment alignment) {
  // Leaves the layout clean when nothing changes, so repeated fixes do not force a new one.
  if (label.horizontal == alignment.horizontal && label.vertical == alignment.vertical) return;
  label.horizontal = alignment.horizontal;
  label.vertical = alignment.vertical;
  label.GetDevice().MarkLayoutDirty();
}

bool ArabicSelected() { return Prefs::GetString("SelectedLanguagePrefs") == "ar"; }

bool IsRightToLeftCopy(const ui::Label& label) {
  // Finds the suffix anywhere in the name, so a name with something added after it counts as well.
  return label.Name().find(kRightToLeftCopySuffix) != std::string::npos;
}

platform::Text ShapeInLabel(ui::Label& layout, const platform::Text& logical, bool showTashkeel, bool hinduDigits,
                            bool typed) {
  layout.shapesRightToLeft = false;
  ui::Interface* interface = ui::Interface::Of(layout.GetDevice());
  // The callback puts the joined text into the label itself and reads back where its lines start,
  // so the label can hold interim text until FixTextForUI sets the result.
  return WrapForDisplay(
      logical,
      [&](const platform::Text& joined) {
        layout.SetText(joined);
        if (interface) interface->Layout();
        return layout.LineStarts();
      },
      showTashkeel, hinduDigits, !typed && ArabicSelected());
}

ArabicAutoUpdateRichText::ArabicAutoUpdateRichText() {
  resetsWhenShown = false;
  hidesSourceAtStart = true;
  keepsInitAlignmentOutsideArabic = true;
}

ArabicMultilineText::ArabicMultilineText() {
  resetsWhenShown = false;
  hidesSourceAtStart = true;
  keepsInitAlignmentOutsideArabic = true;
  refreshesWhileHidden = true;
}

void ArabicAutoUpdateText::Shown() {
  if (!txt) txt = GetNode().Get<ui::Label>() ? GetNode().Get<ui::Label>()->Self<ui::Label>() : Ref<ui::Label>();
  if (visibleText && setPosToZero) visibleText->GetNode().SetAnchoredPosition({0, 0});
  if (refreshWaiting) {
    refreshWaiting = false;
    PutTextToTranslator();
  }
  if (resetsWhenShown && ArabicSelected()) {
    PutTextToTranslator();
    ResetText(true);
  }
}

void ArabicAutoUpdateText::Begin() {
  if (!txt) txt = GetNode().Get<ui::Label>() ? GetNode().Get<ui::Label>()->Self<ui::Label>() : Ref<ui::Label>();
  if (txt) initAlignment = AlignmentOf(*txt);
}

void ArabicAutoUpdateText::Frame() {
  if (!txt) return;
  // The source stays invisible once its copy shows the text: a colour that code gives it goes to the copy.
  if (hidesSourceAtStart && oldText && txt->Enabled() && txt->color.a > 0) {
    // Copied before the alpha is cleared, or the copy would turn invisible too.
    if (visibleText) visibleText->color = txt->color;
    txt->color = txt->color.WithAlpha(0);
  }
  if (!watched || *watched != txt->GetText()) {
    watched = txt->GetText();
    PutTextToTranslator();
  }
}

void ArabicAutoUpdateText::PhysicsStep() {
  if (setPosToZero && visibleText) visibleText->GetNode().SetAnchoredPosition({0, 0});
}

void ArabicAutoUpdateText::PutTextToTranslator() {
  if (!IsActive()) {
    // Shown makes up for it once the object is shown again.
    if (refreshesWhileHidden) refreshWaiting = true;
    return;
  }
  StartRoutine(Refresh());
}

Routine ArabicAutoUpdateText::Refresh() {
  co_await NextPhysicsStep{};
  // Several changes within one step start several routines; the first fixes the latest text and
  // the others find it done.
  if (!txt || (oldText && *oldText == txt->GetText())) co_return;
  Text = txt->GetText();
  FixTextForUI();
  oldText = Text;
}

void ArabicAutoUpdateText::FixTextForUI() {
  if (Text.empty()) {
    if (visibleText) visibleText->SetText(platform::Text());
    return;
  }
  if (!visibleText) return;
  ui::Label& layout = *visibleText;
  layout.SetText(ShapeInLabel(layout, Text, ShowTashkeel, UseHinduNumbers, isInputField));
  // Alignment is touched for input fields alone; other labels keep theirs.
  if (!isInputField) return;
  if (ArabicSelected()) {
    Align(layout, kMiddleRight);
    if (txt) Align(*txt, kMiddleRight);
  } else if (!IsRightToLeftCopy(layout)) {
    TextAlignment outside = keepsInitAlignmentOutsideArabic ? initAlignment : kMiddleLeft;
    Align(layout, outside);
    if (txt) Align(*txt, outside);
  }
}

void ArabicAutoUpdateText::ResetText(bool) {
  // The atlas places missing glyphs whenever a text is laid out, so laying it out again is enough.
  if (visibleText) visibleText->Layout();
}

void ArabicAutoUpdateText::SetToInitAlignment(ui::Label& label) { Align(label, initAlignment); }

}  // namespace flickwell::shell
