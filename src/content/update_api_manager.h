#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/campaigns_update_data.h"
#include "content/content_drop_down.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "shell/choice_events.h"
#include "shell/ui_text_records.h"

namespace flickwell::content {

inline constexpr const char* kContentRootFolderName = "FlickwellUpdateData";
inline constexpr const char* kCampaignNamesFileName = "CampaingsNamesAndIds.json";

struct FetchedMedium;  // what a media download hands to the file writer

// The content side of the start scene: the content root in the data folder and the paths under it, the
// files derived from the campaigns document, the media, the content menu with its selection events, the
// campaign artwork, and the download's progress and messages. Each duty has its own .cpp file.

class UpdateAPIManager : public Component {
 public:
  static inline LiveInstance<UpdateAPIManager> Instance;

  // The handlers of the two selection events: the new language code, the new campaign's name.
  using LangChange = Event<std::string>::Handler;
  using CampaignChange = Event<std::string>::Handler;
  // The two selection events, kept on the shell's floor so that the interface texts hear them too.
  static inline const Event<std::string>& onLangChanged = shell::ChoiceEvents::languageChanged;
  static inline const Event<std::string>& onCampaignChanged = shell::ChoiceEvents::campaignChanged;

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
  enum class ServerErrorOnScreen { AutoUpdate = 0, ManualUpdate = 1 };
  bool isDownloadingNow = false;
  bool restartOnce = true;
  Ref<ui::Label> downloadStatusTxt;
  Ref<ui::Image> downProgressImgObj;  // its fill amount is the progress
  Ref<Node> apiAlertSignGO;
  Ref<ui::Label> campaignErrorMsgTxt;
  Ref<Node> extraDownloadScreenGO;
  Ref<Node> restartScreen;
  Ref<ui::Label> downldCompleteRestartTxtGO;
  Ref<Node> serverErrorMsgPopup;
  Ref<ui::Label> serverErrorMsgTxt;
  Ref<Node> closeServerErrorPopupBtn;
  Ref<Node> retryFromServerErrorPopupBtn;
  Ref<Node> restartFromServerErrorPopupBtn;
  Ref<Node> downloadConfirmationScreenGO;
  void UpdateDownloadProgress(float value);
  void ResetDownloadProgress();
  float DownloadProgress() const;
  void ShowProgressMsg(Text msgText, Color msgColor, float delayToDisable);
  void SetStatusTextColor(Color color);
  void SetStatusTextInitColor();
  void SetActiveApiAlertText(bool activeStatus);
  // An empty text clears the line.
  void ShowCampaignDownloadErrorMsg(Text errorData);
  void ShowServerErrorPopup();
  void HideServerErrorPopup();
  void ShowExtraDownloadingScreen();
  void CloseExtraDownloadingScreen();
  void HideExtraDownloadUpdateView();
  // The download's last step: the bar ends at 0, the finished text shows and the restart screen opens.
  void DownloadingCompleted(bool downloadStatus);
  void ShowRestartScreenToApplyUpdate(bool isDownloadFinishedPopUp);
  Routine ResetUIOnServerFailure(std::string errorTxt, ServerErrorOnScreen errorOnScreen);
  // Destroys what the scenes carried along and loads the start scene again, once per screen.
  void CallToLoadScene(int sceneIndex);
  Routine DestroyAllObjectsOnRegScene();
  void QuitApplication();

  // --- Files derived from the campaigns document. A document of none makes a writer only wait its frame.
  // A file or folder that can't be written is logged and kept here, for the download to end on.
  std::string derivedFileFailure;
  // Media whose request failed since the download began: the download then does not count as done.
  int failedMedia = 0;
  Routine SaveUITextToJsonFile(std::optional<CampaignsUpdateData> campaignData);
  Routine SaveTextTips(std::optional<CampaignsUpdateData> campaignData);
  // The distinct question categories of each campaign, in order of first appearance, as the last run of
  // the question writer found them.
  std::map<std::string, std::vector<Text>> categoriesByCampaigns;
  // The code of the character that pictures a category of the campaign, or -1.
  static int GetQuestTypeIndex(const CampaignData& campaign, TextView catgryName, int characterLanguage);
  Routine SaveQuestionsToJsonFile(std::optional<CampaignsUpdateData> campaignData, bool hardUpdate);
  // Has the interface text table load the selected campaign's texts, as a routine on this component.
  void LoadUIInterfaceText();
  // Where the interface text table finds the stored tables, and how it has them written again.
  static std::optional<shell::UITextStore> StoredUITexts();

  // --- Media downloads. Pictures are stored as PNG whatever they came as, videos as they came.
  std::string logoSpriteName = "logo.png";
  std::string bgSpriteName = "background.png";
  std::string splashSpriteName = "splash.png";
  std::string tutorialSpriteName = "tutorial.png";
  std::string bgVideoBonusGame = "background.mp4";
  bool canDownloadQuestImages = false;
  bool canDownloadQuestVideos = false;
  float progressBarValue = 0;
  Routine DownloadImage(std::string downloadlink, std::string fileName, std::string saveLocalFolderPath);
  Routine DownloadVideo(std::string downloadlink, std::string fileName, std::string saveLocalFolderPath);
  Routine StoreMedium(std::string folder, std::string target, std::shared_ptr<FetchedMedium> medium);
  // The progress of the character and the common media steps: their totals and how many are done.
  int totalCharacter = 0, characterDownloadedCounter = 0;
  int totalNumOfUIImgVideos = 0, imgVideoDownloadCounter = 0;
  Routine DownloadCharacterImages(std::optional<CampaignsUpdateData> campaignData);
  Routine DownloadUIImagesVideos(std::optional<CampaignsUpdateData> campaignData);

  // --- Content menu and selection.
  enum class APIMenuState { None = 0, SubMenu = 1, ChangeContent = 2, Update = 3 };
  APIMenuState currentApiMenuState = APIMenuState::None;
  bool flipflop = false;
  bool needToShowContentUpdMsg = false;
  std::vector<Ref<Node>> apiSettingSubMenuBtnsToMove;
  Ref<ui::Button> APIUpdateBtn;
  Ref<ui::Button> closeApiMenuBtn;
  Ref<ui::Button> setDefaultBtn;  // shown and locked with the update button
  Ref<ContentDropDown> campaignDropDown;
  Ref<ContentDropDown> languageDropDown;
  Ref<Node> updateMenuGO;
  Ref<Node> selectContentTextGO;
  Ref<Node> memoryScreenGO;
  Ref<ui::Label> campaignSelectionMsgTxt;
  void APISubMenuAnimateBtnClick();
  void ClickOpenUpdateMenu();
  void ClickOpenContentChangeMenu();
  void CloseBtnClick(Ref<Node> obj);
  void FillDropDownValues();
  static bool DoesCampaignTranslationHaveAnyQuestion(const CampaignData& campaign,
                                                     const CampaignTranslations& translation);
  void CampaignSelectionChange();
  void LanguageSelectionChange();
  Routine ShowHideCampaignContentLoadedMessage(std::string campaignName);

  // --- Campaign artwork. The argument has no effect.
  std::vector<Ref<ui::Image>> APILogoImgList;
  std::vector<Ref<ui::Image>> APIBackgroundImgList;
  Ref<ui::Image> splashScreenBackground;
  Ref<ui::Image> tutorGameImageBackground;
  void UpdateLogoImages(bool fromStartUp);
  void UpdateSplashImages(bool fromStartUp);
  void UpdateBackgroundImages(bool fromStartUp);
  void UpdateTutorialGameImage(bool fromStartUp);
  // False once it has built the quiz's category pictures from the stored files; true when the selected
  // campaign is not in the document in memory, and the caller builds the default ones.
  bool LoadCharacterImages();
  // A large campaign's files are written over several frames, each spending about 12 ms of real time on
  // them. The simulation asks for so many files a frame instead (0: by time again), so that a seed's frames
  // never depend on how busy the machine is.
  static void WriteSoManyFilesAFrame(int files);

  // A stored PNG or JPG as a texture, or null when the file is missing or can't be decoded.
  static std::shared_ptr<const Texture> LoadPNG(const std::string& filePath);
  // The stored picture as a sprite of the whole picture or of its left part (its width divided by
  // `widthDivider`); empty when the file is missing or no picture.
  static Sprite GetStoredTextureToUI_IMG(const std::string& imgFilePath, int widthDivider, bool isSplashBGImage);
  static void SetStoredTexToUI_IMG(const Ref<ui::Image>& image, const Sprite& sorceSprite);

 protected:
  void Wake() override;
  void Begin() override;
  void PhysicsStep() override { LockMenuWhileDownloading(); }

 private:
  void LockMenuWhileDownloading();
  void OpenUpdateView();
  Routine SlideSubMenu(bool show);
  Routine RestartScene(int sceneIndex);
  Routine ShowProgressMsgFor(Text msgText, Color msgColor, float delayToDisable);
  // The selected media file of the stored selection, or none when the selection can't be a folder name.
  std::optional<std::string> SelectedMediaPath(const std::string& sceneName) const;
  // The question writer's progress: questions and languages written of all there are in this run.
  int questionDownloadCounter = 0;
  int totalNumOfQuestion = 0;
};

}  // namespace flickwell::content
