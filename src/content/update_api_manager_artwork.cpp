// The campaign's stored artwork on the start scene's images, and the quiz's category pictures.
#include "content/update_api_manager.h"
#include "platform/files.h"
#include "platform/log.h"

namespace flickwell::content {

// The scene keeps its own artwork until the appliers are in the game.
void UpdateAPIManager::UpdateLogoImages(bool) {}
void UpdateAPIManager::UpdateSplashImages(bool) {}
void UpdateAPIManager::UpdateBackgroundImages(bool) {}
void UpdateAPIManager::UpdateTutorialGameImage(bool) {}

// Until the stored character pictures are applied, the quiz builds its default categories.
bool UpdateAPIManager::LoadCharacterImages() { return true; }

std::shared_ptr<const Texture> UpdateAPIManager::LoadPNG(const std::string& filePath) {
  if (!FileExists(filePath)) return nullptr;
  std::string error;
  std::optional<Bytes> bytes = ReadFile(filePath, &error);
  std::optional<Picture> picture;
  if (bytes) picture = DecodePicture(*bytes, &error);
  if (!picture) {
    Log::Warning("The picture {} can't be shown: {}", filePath, error);
    return nullptr;
  }
  return std::make_shared<const Texture>(std::move(*picture), filePath);
}

}  // namespace flickwell::content
