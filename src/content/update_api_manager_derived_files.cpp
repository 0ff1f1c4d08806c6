// The files derived from the campaigns document, one per campaign and language.
#include "content/update_api_manager.h"
#include "platform/files.h"
#include "platform/log.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {

namespace {
// The readers repair a missing folder by running its writer, and look again: the folder must be there
// afterwards, or they would ask again on every frame.
void MakeFolder(const std::string& path) {
  std::string error;
  if (!path.empty() && !CreateFolders(path, &error)) Log::Error(error);
}
}  // namespace

// The writers don't fill their folders yet: the readers then find no derived file and take the built-in texts
// and questions.
Routine UpdateAPIManager::SaveUITextToJsonFile(std::optional<CampaignsUpdateData>) {
  MakeFolder(uiTextJsonFilePath);
  co_await NextFrame{};
}

Routine UpdateAPIManager::SaveQuestionsToJsonFile(std::optional<CampaignsUpdateData>, bool) {
  MakeFolder(quizJsonFilePath);
  co_await NextFrame{};
}

void UpdateAPIManager::LoadUIInterfaceText() {
  if (shell::UITextHolder* texts = shell::UITextHolder::Instance.Get()) StartRoutine(texts->LoadUITextFromJson());
}

}  // namespace flickwell::content
