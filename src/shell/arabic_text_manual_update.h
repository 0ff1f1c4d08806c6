#pragma once

#include <optional>

#include "platform/scene.h"
#include "platform/ui/label.h"
#include "shell/arabic_auto_update_text.h"

namespace flickwell::shell {

// Fixes a label's text in the label itself, when it is shown in Arabic and whenever the language or
// the campaign changes: for the hint of an input field, and, as the invisible layout text under a
// rich-text label, for that label (`targetText`), which gets a copy of every result.
class ArabicTextManualUpdate : public Component {
 public:
  platform::Text Text;
  bool ShowTashkeel = false;
  bool UseHinduNumbers = false;
  Ref<ui::Label> txt;  // lays the text out and shows the result
  Ref<ui::RichLabel> targetText;
  bool isInputField = false;
  TextAlignment initAlignment;

  void TargetText(Ref<ui::RichLabel> target) { targetText = std::move(target); }
  void FixTextForUI();
  void ResetText(bool deleteFontCharacterInfo);
  void ChangeTextAndFix(const std::string& language);
  void OnCampaignChanged(const std::string& campaign);

 protected:
  void Wake() override;
  void Shown() override;
  void Begin() override;

 private:
  Routine AfterLanguageEvent();
  // The logical text behind what the labels show now: a result shown is never fixed a second time.
  platform::Text CurrentSource() const;
  void RestoreLogicalText();
  std::optional<platform::Text> lastResult;
};

// The member for a rich-text label drawn in the board's world: it keeps the label's logical text and
// its alignment across language changes; it fixes nothing itself.
class ArabicTextManualUpdateRichText : public Component {
 public:
  platform::Text Text;
  bool ShowTashkeel = false;
  bool UseHinduNumbers = false;
  Ref<ui::RichLabel> txt;
  bool isInputField = false;
  TextAlignment initAlignment;

  void FixTextForUI() {}

 protected:
  void Wake() override;
  void Begin() override;
  void Frame() override;

 private:
  void OnLanguageEvent();
  bool checked = false;
};

}  // namespace flickwell::shell
