#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "quiz/category.h"
#include "quiz/quiz.h"
#include "shell/ui_text_records.h"

namespace flickwell::content {

// Carries the start scene's content into later scenes: it keeps the shared screens and managers alive across
// scene loads, takes a snapshot of the campaign artwork and the interface texts five seconds after it starts,
// and makes the campaign's sprites from stored picture files.
class APIDataHolder : public Component {
 public:
  static inline LiveInstance<APIDataHolder> instance;

  // What SaveImagesReferences makes, by its image type.
  enum ImageType { kSplashImage = 0, kBackgroundImage = 1, kLogoImage = 2, kTutorialImage = 3 };

  Sprite bgSprite;
  Sprite logoSprite;
  Sprite splashBGSprite;
  Sprite tutorialSprite;

  // The snapshot. Texts loaded later, after a change of language, don't reach it.
  std::vector<shell::UITextField> uiAllText;
  shell::UIInterfaceText uiInterfaceText;
  std::vector<Color> textColorList;
  std::optional<quiz::Quiz> quizRef;
  std::vector<quiz::CategoryTextureDetail> categoryTexturesList;
  int campaignID = 0;
  std::vector<std::string> campaignNames;

  // The objects kept across scene loads. The way back to the start scene destroys them.
  Ref<Node> chatCanvas;
  Ref<Node> quizCanvas;
  Ref<Node> lumbrookAdsObj;
  Ref<Node> voiceChatObj;  // may be absent
  Ref<Node> apiDataParserObj;
  Ref<Node> noInternetCanvas;
  Ref<Node> roomConnectionLost;
  Ref<Node> deviceOrientationObj;  // not kept here: whoever owns it decides
  Ref<Node> disconnectedServerCanvas;
  Ref<Node> sfxManagerObject;
  Ref<Node> settingsCanvasObj;

  // One of the sprites from a stored picture: the whole picture for the splash; the left part, the picture's
  // width divided by `widthDivider`, for the others. A missing file changes nothing.
  void SaveImagesReferences(std::string imgFilePath, int widthDivider, int imageType);

  Routine SaveAllReferences();
  Routine SaveSpriteReferences();
  Routine SaveUITextReferences();
  Routine SaveTextColorReferences();
  Routine SaveQuizDataReferences();
  Routine SaveCampaignReferences();

 protected:
  void Wake() override;
  void Begin() override;
};

}  // namespace flickwell::content
