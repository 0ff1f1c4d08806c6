/*
 * Copies the start scene's content into one lasting component, from which APIDataLoader fills
 * later scenes. Wake settles which holder stays, and Begin starts the delayed snapshot and
 * protects the shared objects. Each snapshot step reads a live manager and, when that is absent,
 * leaves its fields as they were. The sprites are made separately, by SaveImagesReferences from
 * picture files.
 */
#include "content/api_data_holder.h"

#include <stdexcept>

#include "content/content_paths.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "quiz/quiz_loader.h"
#include "shell/text_helpers.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {

namespace {
// By then the start-up read has loaded the texts, the bank and the artwork.
constexpr double kSnapshotDelaySeconds = 5;
constexpr float kArtworkTexelsPerUnit = 100;
}  // namespace

void APIDataHolder::Wake() {
  // The first holder wins: one that wakes later, as when its scene is loaded again, removes its
  // own node and leaves `instance` alone.
  if (instance && instance.Get() != this)
    GetDevice().Destroy(&GetNode());
  else
    instance = this;
  GetNode().KeepAcrossScenes();
}

void APIDataHolder::Begin() {
  StartRoutine(SaveAllReferences());
  for (const Ref<Node>& kept :
       {chatCanvas, quizCanvas, voiceChatObj, noInternetCanvas, roomConnectionLost, disconnectedServerCanvas,
        lumbrookAdsObj, apiDataParserObj, sfxManagerObject, settingsCanvasObj}) {
    if (kept) kept->KeepAcrossScenes();
  }
}

// The sprite is assigned as the last step, so a picture that fails to load or a bad divider is
// logged and leaves the earlier sprite in place.
void APIDataHolder::SaveImagesReferences(std::string imgFilePath, int widthDivider, int imageType) {
  if (!FileExists(imgFilePath)) return;
  try {
    std::shared_ptr<const Texture> texture = UpdateAPIManager::LoadPNG(imgFilePath);
    if (!texture) throw std::runtime_error(imgFilePath + " is no picture");
    Sprite made;
    made.texture = texture;
    made.texelsPerUnit = kArtworkTexelsPerUnit;
    if (imageType != kSplashImage) {
      // Checked only where the divider is used; the splash accepts 0.
      if (widthDivider <= 0) throw std::invalid_argument("the width divider must be above 0");
      // Whole-number division rounds down: a width of 1025 with a divider of 2 keeps the left 512
      // texels, at full height.
      made.area =
          Rect{0, 0, static_cast<float>(texture->Width() / widthDivider), static_cast<float>(texture->Height())};
    }
    switch (imageType) {
      case kSplashImage:
        splashBGSprite = made;
        break;
      case kBackgroundImage:
        bgSprite = made;
        break;
      case kLogoImage:
        logoSprite = made;
        break;
      case kTutorialImage:
        tutorialSprite = made;
        break;
      default:
        break;
    }
  } catch (const std::exception& failure) {
    Log::Error(std::string("SetStoredTexToUI_IMG error: ") + failure.what());
  }
}

// Each step is awaited and ends by waiting for a frame, so the copying runs in this order, spread
// over several frames.
Routine APIDataHolder::SaveAllReferences() {
  co_await Seconds{kSnapshotDelaySeconds};
  co_await StartRoutine(SaveSpriteReferences());
  co_await StartRoutine(SaveUITextReferences());
  co_await StartRoutine(SaveTextColorReferences());
  co_await StartRoutine(SaveQuizDataReferences());
  co_await StartRoutine(SaveCampaignReferences());
}

Routine APIDataHolder::SaveSpriteReferences() {
  Log::Info("Keeping the campaign artwork");
  if (UpdateAPIManager* artwork = UpdateAPIManager::Instance.Get()) {
    artwork->UpdateLogoImages(false);
    artwork->UpdateSplashImages(false);
    artwork->UpdateBackgroundImages(false);
    artwork->UpdateTutorialGameImage(false);
  }
  co_await NextFrame{};
}

Routine APIDataHolder::SaveUITextReferences() {
  Log::Info("Keeping the interface texts");
  // Both tables are copied in the same step because they belong together by position:
  // APIDataLoader finds an identifier in one and takes the text at that position in the other.
  if (shell::UITextHolder* texts = shell::UITextHolder::Instance.Get()) {
    uiAllText = texts->allText;
    uiInterfaceText = texts->uIInterfaceText;
  }
  co_await NextFrame{};
}

Routine APIDataHolder::SaveTextColorReferences() {
  Log::Info("Keeping the text colours");
  if (shell::UITextHolder* texts = shell::UITextHolder::Instance.Get(); texts && texts->textColorHolderRef) {
    // Colours keep the order of `textFieldsList`. They are appended, not replaced, so this counts
    // on running once for a holder.
    for (const shell::TextColorListDetail& list : texts->textColorHolderRef->textFieldsList)
      textColorList.push_back(list.textColor);
  }
  co_await NextFrame{};
}

Routine APIDataHolder::SaveQuizDataReferences() {
  Log::Info("Keeping the question bank");
  if (quiz::QuizLoader* loader = quiz::QuizLoader::Instance.Get()) {
    // Without a loader `quizRef` stays empty, which tells a missing bank from one without
    // questions.
    quizRef = loader->quiz;
    categoryTexturesList = loader->categoryTexturesList;
  }
  co_await NextFrame{};
}

Routine APIDataHolder::SaveCampaignReferences() {
  Log::Info("Keeping the campaign");
  if (UpdateDataParser* parser = UpdateDataParser::Instance.Get()) {
    campaignNames = parser->campaignNames;
    // The preferences hold the chosen campaign by name, so its number is looked up here. Without a
    // parser it stays 0.
    campaignID = parser->GetCampaignIDByName(Prefs::GetString(content::kSelectedCampaignPref));
  }
  co_await NextFrame{};
}

}  // namespace flickwell::content
