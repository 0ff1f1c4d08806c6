// The campaign's stored artwork on the start scene's images, and the quiz's category pictures.
#include <algorithm>

#include "content/api_data_holder.h"
#include "content/content_paths.h"
#include "content/derived_files.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "quiz/quiz_loader.h"
#include "quiz/quiz_mngr.h"

namespace flickwell::content {

namespace {
// Campaign art is drawn at the density of the built-in art.
constexpr float kArtworkTexelsPerUnit = 3;

// The holder is given the path and the width divider, not the decoded sprite. Without a holder the
// images are still updated.
void KeepInHolder(const std::string& path, int widthDivider, int imageType) {
  if (APIDataHolder* holder = APIDataHolder::instance.Get())
    holder->SaveImagesReferences(path, widthDivider, imageType);
}
}  // namespace

std::optional<std::string> UpdateAPIManager::SelectedMediaPath(const std::string& sceneName) const {
  return SelectedContentPath(campaignsCommonMediaFolderPath, sceneName);
}

// The images keep their boxes: the campaign's picture fits them with its own proportions, so a logo of any size
// leaves the screen's layout as it is.
void UpdateAPIManager::UpdateLogoImages(bool) {
  const std::optional<std::string> path = SelectedMediaPath(logoSpriteName);
  // With no usable selection or no stored file, the method leaves before it touches the holder or
  // the images, which keep what they show.
  if (!path || !FileExists(*path)) return;
  KeepInHolder(*path, 1, APIDataHolder::kLogoImage);
  const Sprite logo = GetStoredTextureToUI_IMG(*path, 1, true);
  if (!logo) return;
  for (const Ref<ui::Image>& image : APILogoImgList) SetStoredTexToUI_IMG(image, logo);
  Log::Info("*** Logo image updated ***");
}

void UpdateAPIManager::UpdateBackgroundImages(bool) {
  const std::optional<std::string> path = SelectedMediaPath(bgSpriteName);
  if (!path || !FileExists(*path)) return;
  KeepInHolder(*path, 2, APIDataHolder::kBackgroundImage);
  // The divider of 2 takes the left half of the picture, and it counts only because the last
  // argument is false; with true the whole picture would be used. The same divider goes to the
  // holder above, so the two must be changed together.
  const Sprite background = GetStoredTextureToUI_IMG(*path, 2, false);
  if (!background) return;
  for (const Ref<ui::Image>& image : APIBackgroundImgList) SetStoredTexToUI_IMG(image, background);
  Log::Info("*** Background images upated ***");
}

// Without a picture of the campaign's own, the splash and the tutorial keep the built-in art.
void UpdateAPIManager::UpdateTutorialGameImage(bool) {
  const std::optional<std::string> path = SelectedMediaPath(tutorialSpriteName);
  if (!path || !FileExists(*path)) return;
  KeepInHolder(*path, 1, APIDataHolder::kTutorialImage);
  // A file that can't be decoded gives an empty sprite, which SetStoredTexToUI_IMG ignores, so the
  // image keeps its present art.
  SetStoredTexToUI_IMG(tutorGameImageBackground, GetStoredTextureToUI_IMG(*path, 1, true));
  Log::Info("*** Tutorial image upated ***");
}

void UpdateAPIManager::UpdateSplashImages(bool) {
  const std::optional<std::string> path = SelectedMediaPath(splashSpriteName);
  if (!path || !FileExists(*path)) return;
  KeepInHolder(*path, 1, APIDataHolder::kSplashImage);
  SetStoredTexToUI_IMG(splashScreenBackground, GetStoredTextureToUI_IMG(*path, 1, true));
  Log::Info("*** Splash image upated ***");
}

// `isSplashBGImage` really means "use the whole picture": when it is true, `widthDivider` has no
// effect and the sprite's area stays at its default.
Sprite UpdateAPIManager::GetStoredTextureToUI_IMG(const std::string& imgFilePath, int widthDivider,
                                                  bool isSplashBGImage) {
  Sprite sprite;
  if (!FileExists(imgFilePath)) return sprite;
  sprite.texture = LoadPNG(imgFilePath);
  if (!sprite.texture) {
    Log::Error("GetStoredTextureToUI_IMG error: " + imgFilePath + " is no picture");
    return Sprite{};
  }
  sprite.texelsPerUnit = kArtworkTexelsPerUnit;
  if (!isSplashBGImage) {
    // Both limits guard small values: a divider of 0 counts as 1, and a width that divides down to
    // 0 becomes 1. A picture 2048 wide with a divider of 2 gives an area 1024 wide at full height;
    // one that is 1 wide stays 1 wide.
    const int width = sprite.texture->Width() / std::max(1, widthDivider);
    sprite.area = Rect{0, 0, static_cast<float>(std::max(1, width)), static_cast<float>(sprite.texture->Height())};
  }
  return sprite;
}

void UpdateAPIManager::SetStoredTexToUI_IMG(const Ref<ui::Image>& image, const Sprite& sorceSprite) {
  if (image && sorceSprite) image->SetSprite(sorceSprite);
}

// Joins the selected campaign's characters to the categories of its questions by name, loads a
// stored picture for each match, sorts the result by character code and hands it to the quiz
// loader. Characters without a question, a numeric code or a readable picture are left out, so the
// list can be shorter than the campaign's.
bool UpdateAPIManager::LoadCharacterImages() {
  UpdateDataParser* parser = UpdateDataParser::Instance.Get();
  const std::string selected = Prefs::GetString("SelectedCampaignPrefs");
  const CampaignData* campaign =
      parser && parser->campaignsUpdateData ? FindCampaign(*parser->campaignsUpdateData, selected) : nullptr;
  quiz::QuizLoader* loader = quiz::QuizLoader::Instance.Get();
  // Nothing has been changed at this point, so the caller can still build the default pictures. A
  // missing loader ends here too, even when the campaign was found.
  if (!campaign || !loader) return true;

  const std::string language = Prefs::GetString("SelectedLanguagePrefs");
  std::vector<quiz::CategoryTextureDetail> pictures;
  for (const CharacterUpdateData& character : campaign->characters) {
    const bool asked =
        std::any_of(campaign->questions.begin(), campaign->questions.end(),
                    [&](const QuestionsUpdateData& q) { return q.category && q.category->name == character.name; });
    const std::optional<int> code = CharacterCode(character.code);
    if (!asked || !code) continue;
    // The stored files are numbered from one below the code: a character with code 3 has its
    // picture in "2.png". The code that stores the pictures must keep to the same numbering.
    const std::optional<std::string> path =
        SelectedCampaignPath(characterImagesPath, std::to_string(*code - 1) + ".png");
    if (!path || !FileExists(*path)) {
      Log::Warning("Character File Not Found!!! " + ToUtf8(character.name) + "\t-> " + path.value_or(""));
      continue;
    }
    quiz::CategoryTextureDetail picture;
    picture.categorySprite = GetStoredTextureToUI_IMG(*path, 1, true);
    if (!picture.categorySprite) continue;
    // The first translation in the selected language gives the name shown; if there is none, the
    // picture is kept with its default name.
    for (const CharacterTranslations& translation : character.translations)
      if (translation.language == language) {
        picture.categoryName = translation.name;
        break;
      }
    picture.categoryCode = character.code;
    pictures.push_back(std::move(picture));
  }
  // The download kept no character whose code is no number; a document from elsewhere may hold one.
  const auto unreadable = std::find_if(pictures.begin(), pictures.end(),
                                       [](const auto& picture) { return !CharacterCode(picture.categoryCode); });
  if (unreadable == pictures.end())
    std::stable_sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
      // The codes are compared as numbers, since as text "10" would come before "2". The sort is
      // stable, so characters with equal codes keep the document's order.
      return CharacterCode(a.categoryCode).value_or(0) < CharacterCode(b.categoryCode).value_or(0);
    });
  else
    Log::Error("Some issue with the Character Category Code while reordering -> \"" + unreadable->categoryCode +
               "\" is no number");
  // The list is replaced as a whole, before the quiz manager and the loader are called to carry on
  // with the new pictures.
  loader->categoryTexturesList = std::move(pictures);
  Log::Info("All Character Images Loaded!!!");
  if (quiz::QuizMngr* mngr = quiz::QuizMngr::Instance.Get()) mngr->SetProgressCatgryImages();
  loader->ReadLoadedCharactersData();
  return false;
}

// A missing file gives null without a log line, while a file that can't be read or decoded is
// logged first. `error` serves both steps, so the warning tells which of them failed.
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
