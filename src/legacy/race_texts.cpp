/*
 * Takes a slot's text from the live table, and from the match partners when there is no table or
 * its text is empty.
 */
#include "legacy/race_texts.h"

#include "match/match_partners.h"
#include "shell/ui_text_holder.h"

namespace flickwell::legacy {

Text RaceText(std::string_view identifier) {
  if (auto* table = shell::UITextHolder::Instance.Get()) {
    Text text = table->GetUITextByIndentifier(identifier);
    if (!text.empty()) return text;
  }
  return match::MatchPartners::Current().uiText(std::string(identifier));
}

}  // namespace flickwell::legacy
