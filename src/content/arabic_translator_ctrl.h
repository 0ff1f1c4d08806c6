#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/label.h"
#include "shell/arabic_auto_update_text.h"

namespace flickwell::content {

// Shows the first scene right to left when the interface language is Arabic. The labels that the
// interface text table writes into stay as they are: the first time Arabic is chosen each label under
// the roots gets a copy that shows its text fixed for right-to-left reading, and from then on a change
// of language only switches between the copies and their sources.
class ArabicTranslatorCtrl : public Component {
 public:
  static inline LiveInstance<ArabicTranslatorCtrl> Instance;
  static constexpr const char* kCopySuffix = shell::kRightToLeftCopySuffix;
  static constexpr const char* kRichLayoutName = "TranslatorRichText";
  // Labels with this tag are aligned against the right side in Arabic.
  static constexpr const char* kFlipTag = "flipAlingnmentToArabic";
  static constexpr float kSetupDelay = 5;   // seconds after start
  static constexpr float kAttachDelay = 1;  // seconds after the first Arabic set-up
  static constexpr float kSwitchDelay = 2;

  std::vector<Ref<Node>> UIRoots;
  std::vector<Ref<Node>> canvasesArr;
  std::vector<Ref<Node>> exceptionCanvasesTArr;
  std::vector<Ref<Node>> exceptionTextsArr;
  std::vector<Ref<ui::RichLabel>> textsRichTextArr;
  std::vector<Ref<ui::Label>> textsArr;
  std::vector<Ref<Node>> inputFieldsPlaceholders;
  std::vector<Ref<Node>> inputFieldsTexts;
  std::vector<Ref<Node>> dropDownTexts;
  bool areArabicTranslatorsAdded = false;

  void SetupAllTexts();
  void SetupAllTexts(const std::string& language);
  void SetTranslatorsActive(bool on);
  Routine SetTranslatorsActive(bool on, float delay);
  void AttachTranslatorsToUITexts(const std::string& language);
  // The copy's label, or none when the source has a copy already.
  ui::Label* AttachAutoUpd(ui::Label& source, bool isInputField);
  void AttachManualUpd(ui::Label& source, bool isInputField, const std::string& language);
  void AttachManualUpd(ui::RichLabel& label, bool isInputField, const std::string& language);

 protected:
  void Wake() override;
  void Begin() override;

 private:
  // Until the copies are made each label shows its own text, joined by itself: the ones that stand against
  // the right side in Arabic go there at once, so nothing moves when the copies come.
  void AlignFlippingSourcesRight();
  // Every label of the interface reads its Arabic paragraphs right to left in Arabic, from the set-up on.
  void SetParagraphsRightToLeft(bool on);
  Routine Attaching(std::string language);
  Routine SetupAfterStart();
};

// A label that shows `source`'s text in a right-to-left copy: a child named after it that covers it,
// with its look. The scenes give their own labels copies like this and put a fixer on the source.
ui::Label& MakeRightToLeftCopy(ui::Label& source);

}  // namespace flickwell::content
