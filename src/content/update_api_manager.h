#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/campaigns_update_data.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"

namespace flickwell::content {

inline constexpr const char* kContentRootFolderName = "FlickwellUpdateData";
inline constexpr const char* kCampaignNamesFileName = "CampaingsNamesAndIds.json";

// The content side of the start scene: the content root in the data folder and the paths under it, the
// files derived from the campaigns document, the media, the content menu with its selection events, the
// campaign artwork, and the download's progress and messages. Each duty has its own .cpp file.
class UpdateAPIManager : public Component {
 public:
  static inline LiveInstance<UpdateAPIManager> Instance;

  // Raised with the new language code after the player has picked a language.
  static inline Event<std::string> onLangChanged;
  // Raised with the campaign's name after the player has picked a campaign, the choice is stored and the
  // language has been reset to the campaign's first offered one.
  static inline Event<std::string> onCampaignChanged;

  // --- Local content paths: names of the folders and files (the scene may give others).
  std::string rootFolderName = kContentRootFolderName;
  std::string allApiJsonFileName = "api_json";
  std::string campaignsFileName = kCampaignNamesFileName;
  std::string uiInterfaceTextFolderName = "UIText";
  std::string textTipsFolderName = "TextTips";
  std::string questionFolderName = "Questions";
  std::string questionImgsFolderName = "QuestionsImgs";
  std::string questionVideosFolderName = "QuestionsVideos";
  std::string characterImgsFolderName = "CharactersImgs";
  std::string commonCampaignMediaFolderName = "CampaignsCommonMedia";
  std::string videoTipsFolderName = "VideoTips";  // a path is built and wiped; nothing is written there
  std::string uiInteraceTextFileName = "UIText.json";
  std::string textTipsFileName = "TextTips.json";
  std::string questionFileName = "Question.json";
  std::string slashText = "/";

  // --- The paths, rebuilt by SetAllFilesPath. Readers add campaign, language and file name themselves,
  // through CampaignContentPath.
  std::string campaingsFileFolderPath;  // the content root
  std::string allApiFilePath;
  std::string campaignNamesFilePath;
  std::string uiTextJsonFilePath;  // a folder, as are all that follow
  std::string textTipsPath;
  std::string quizJsonFilePath;
  std::string questionImagesPath;
  std::string questionVideosPath;
  std::string characterImagesPath;
  std::string campaignsCommonMediaFolderPath;
  std::string videoTipsPath;

  // The selected campaign's id, published with every room this device creates.
  int32_t campaignID = 0;
  int32_t CampaignID() const { return campaignID; }
  Color statusTextInitColor{0, 0, 0, 1};

  // Rebuilds every path from the current names, then looks the selected campaign's id up.
  void SetAllFilesPath();
  // The content root, made when it is missing.
  std::string GetExternalStoragePath();

  // --- Download progress, messages and restart.
  bool isDownloadingNow = false;
  Ref<ui::Label> downloadStatusTxt;
  Ref<Node> apiAlertSignGO;
  Ref<ui::Label> campaignErrorMsgTxt;
  Ref<Node> extraDownloadScreenGO;
  void SetActiveApiAlertText(bool activeStatus);
  // An empty text clears the line.
  void ShowCampaignDownloadErrorMsg(Text errorData);
  void ShowExtraDownloadingScreen();
  void CloseExtraDownloadingScreen();

  // --- Files derived from the campaigns document. A document of none makes a writer only wait its frame.
  Routine SaveUITextToJsonFile(std::optional<CampaignsUpdateData> campaignData);
  Routine SaveQuestionsToJsonFile(std::optional<CampaignsUpdateData> campaignData, bool hardUpdate);
  // Has the interface text table load the selected campaign's texts, as a routine on this component.
  void LoadUIInterfaceText();

  // --- Media downloads.
  Routine DownloadCharacterImages(std::optional<CampaignsUpdateData> campaignData);

  // --- Content menu and selection.
  bool needToShowContentUpdMsg = false;
  Routine ShowHideCampaignContentLoadedMessage(std::string campaignName);

  // --- Campaign artwork. The argument has no effect.
  void UpdateLogoImages(bool fromStartUp);
  void UpdateSplashImages(bool fromStartUp);
  void UpdateBackgroundImages(bool fromStartUp);
  void UpdateTutorialGameImage(bool fromStartUp);
  // False once it has built the quiz's category pictures from the stored files; true when the selected
  // campaign is not in the document in memory, and the caller builds the default ones.
  bool LoadCharacterImages();
  // A stored PNG or JPG as a texture, or null when the file is missing or can't be decoded.
  static std::shared_ptr<const Texture> LoadPNG(const std::string& filePath);

 protected:
  void Wake() override;
  void Begin() override;
};

}  // namespace flickwell::content
