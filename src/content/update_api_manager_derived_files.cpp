// The files derived from the campaigns document, one per campaign and language.
#include "content/update_api_manager.h"
#include "platform/log.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {

// The writers are not in the game yet: a stored document then brings no derived files, and the readers take
// the built-in texts and questions, as on a first start.
Routine UpdateAPIManager::SaveUITextToJsonFile(std::optional<CampaignsUpdateData>) { co_await NextFrame{}; }

Routine UpdateAPIManager::SaveQuestionsToJsonFile(std::optional<CampaignsUpdateData>, bool) { co_await NextFrame{}; }

void UpdateAPIManager::LoadUIInterfaceText() {
  if (shell::UITextHolder* texts = shell::UITextHolder::Instance.Get()) StartRoutine(texts->LoadUITextFromJson());
}

}  // namespace flickwell::content
