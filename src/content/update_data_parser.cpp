// The start-up read of the stored content, the selection repair, the missing-data alert and the names file.
#include "content/update_data_parser.h"

#include "content/campaign_names_file.h"
#include "content/content_paths.h"
#include "content/update_api_manager.h"
#include "platform/endpoints.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "quiz/quiz_loader.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {

namespace {

constexpr const char* kCampaignsRequestPath = "/api/v1/campaigns?gameId=1";
constexpr const char* kBrokenDocumentSuffix = ".bad";

void StartTextTableLoad() {
  if (shell::UITextHolder* texts = shell::UITextHolder::Instance.Get())
    texts->StartRoutine(texts->LoadUITextFromJson(UpdateAPIManager::StoredUITexts()));
}

// On the loader's own component: the loader may go with a scene load while the keeper stays, and a routine
// must not outlive the object it belongs to.
void StartQuestionBankLoad() {
  if (quiz::QuizLoader* loader = quiz::QuizLoader::Instance.Get())
    loader->StartRoutine(loader->ReadQuestionDataFromJsonFiles());
}

bool LastDownloadBrokeOff() { return Prefs::GetString("DownloadStatus") == "Downloading"; }

}  // namespace

void UpdateDataParser::Wake() {
  if (Instance && Instance.Get() != this)
    DestroySelf();
  else
    Instance = this;
  GetNode().KeepAcrossScenes();
  std::string base = Endpoints::Current().api;
  if (base.ends_with('/')) base.pop_back();
  apiDownloadLink = base + kCampaignsRequestPath;
  StartRoutine(CheckCampaignFile());
}

Routine UpdateDataParser::CheckCampaignFile() {
  co_await EndOfFrame{};
  UpdateAPIManager* paths = UpdateAPIManager::Instance.Get();
  if (paths && FileExists(paths->allApiFilePath))
    ReadDataFromDownloadedCampaignData();
  else
    LoadBuiltInContent();
  CheckCampaignMissingData_And_ShowAlert();
}

void UpdateDataParser::LoadBuiltInContent() {
  // Both loaders fall back to what ships with the game when no stored file of the selection serves.
  StartTextTableLoad();
  StartQuestionBankLoad();
}

void UpdateDataParser::ReadDataFromDownloadedCampaignData() {
  UpdateAPIManager* paths = UpdateAPIManager::Instance.Get();
  if (!paths || !FileExists(paths->allApiFilePath)) {
    Log::Info("No Campaign Found!!! So adding Campaign as default for campaign names");
    return;
  }
  const std::string path = paths->allApiFilePath;
  std::string error;
  std::optional<Bytes> text = ReadFile(path, &error);
  std::optional<CampaignsUpdateData> document;
  if (text) document = ParseCampaignsDocument(*text, &error);
  if (!document) {
    SetAsideBrokenDocument(path, error);
    return;
  }
  campaignsUpdateData = std::move(document);
  CheckCampaignPrefs();

  paths->SetAllFilesPath();
  if (!paths->isDownloadingNow)
    StartQuestionBankLoad();
  else
    Log::Info("Currently Downloading Data -> So Dont Read for the Quiz");
  paths->LoadUIInterfaceText();
  paths->UpdateLogoImages(true);
  paths->UpdateSplashImages(true);
  paths->UpdateBackgroundImages(true);
  paths->UpdateTutorialGameImage(true);
  UpdateCampaignNames();
}

void UpdateDataParser::SetAsideBrokenDocument(const std::string& path, const std::string& error) {
  Log::Error("The stored campaigns document can't be read, so the built-in content serves: " + error);
  // Kept beside, as a broken settings file is, so that nothing is lost without a trace.
  if (std::optional<Bytes> bytes = ReadFile(path)) WriteFile(path + kBrokenDocumentSuffix, *bytes);
  std::string deleteError;
  if (!DeleteFile(path, &deleteError)) Log::Error(deleteError);
  // A selection of the broken document would have the readers take its old derived files; without one they
  // take the built-in content.
  Prefs::DeleteKey(content::kSelectedCampaignPref);
  Prefs::DeleteKey("SelectedLanguagePrefs");
  // As after a download that broke off: the content check fetches the document again at once.
  Prefs::SetString("DownloadStatus", "Downloading");
  Prefs::Save();
  // An empty document raises the alert, and the lobby waits for content before it makes rooms.
  campaignsUpdateData = CampaignsUpdateData{};
  campaignNames.clear();
  LoadBuiltInContent();
}

void UpdateDataParser::CheckCampaignPrefs() {
  if (!campaignsUpdateData || campaignsUpdateData->campaigns.empty()) return;
  const CampaignData& first = campaignsUpdateData->campaigns.front();
  const std::string selected = Prefs::GetString(content::kSelectedCampaignPref);
  if (selected.empty() || !FindCampaign(*campaignsUpdateData, selected)) {
    Prefs::SetString(content::kSelectedCampaignPref, first.name);
    Prefs::Save();
  }
  if (Prefs::GetString("SelectedLanguagePrefs").empty() && !first.translations.empty()) {
    Prefs::SetString("SelectedLanguagePrefs", first.translations.front().language);
    Prefs::Save();
  }
}

bool UpdateDataParser::IsCampaingInfoMissing() const {
  if (!campaignsUpdateData || campaignsUpdateData->campaigns.empty()) return true;
  const std::string selected = Prefs::GetString(content::kSelectedCampaignPref);
  for (const CampaignData& campaign : campaignsUpdateData->campaigns)
    if (campaign.name == selected && campaign.questions.empty()) return true;
  return LastDownloadBrokeOff();
}

Text UpdateDataParser::CheckCampaignMissingData() const {
  if (!campaignsUpdateData || campaignsUpdateData->campaigns.empty()) return noCampaignErrorText;
  const std::string selected = Prefs::GetString(content::kSelectedCampaignPref);
  for (const CampaignData& campaign : campaignsUpdateData->campaigns)
    if (campaign.name == selected && campaign.questions.empty())
      return u"Error: No questions are linked to this campaign";
  if (LastDownloadBrokeOff()) return u"Error: Campaign Data not downloaded properly last time. Download again!";
  return {};
}

void UpdateDataParser::CheckCampaignMissingData_And_ShowAlert() {
  if (!campaignsUpdateData) return;
  needToCheckAPIData = IsCampaingInfoMissing();
  UpdateAPIManager* menu = UpdateAPIManager::Instance.Get();
  if (!menu) return;
  menu->ShowCampaignDownloadErrorMsg(needToCheckAPIData ? CheckCampaignMissingData() : Text());
  menu->SetActiveApiAlertText(needToCheckAPIData);
}

void UpdateDataParser::UpdateCampaignNames() {
  campaignNames = campaignsUpdateData ? GetCampaignNames(*campaignsUpdateData) : std::vector<std::string>{};
}

std::vector<std::string> UpdateDataParser::GetCampaignNames(const CampaignsUpdateData& document) {
  std::vector<std::string> names;
  for (const CampaignData& campaign : document.campaigns) names.push_back(campaign.name);
  return names;
}

std::string UpdateDataParser::CampaignNamesFilePath() const {
  UpdateAPIManager* paths = UpdateAPIManager::Instance.Get();
  if (paths && !paths->campaignNamesFilePath.empty()) return paths->campaignNamesFilePath;
  // Later scenes have no content manager; the file is where its default names put it.
  return JoinPath(JoinPath(Prefs::DataFolder(), kContentRootFolderName), kCampaignNamesFileName);
}

int UpdateDataParser::CreateCampaignNamesFile() {
  if (!campaignsUpdateData || campaignsUpdateData->campaigns.empty()) return -1;
  const std::string path = CampaignNamesFilePath();
  std::string error;
  const std::string folder = path.substr(0, path.find_last_of('/'));
  if (!CreateFolders(folder, &error) || !WriteFile(path, CampaignNamesJson(*campaignsUpdateData), &error)) {
    Log::Error(error);
    return 0;
  }
  return 1;
}

int UpdateDataParser::GetCampaignIDByName(const std::string& campaignName) {
  const std::string path = CampaignNamesFilePath();
  if (!FileExists(path)) return CreateCampaignNamesFile() == -1 ? kDefaultCampaignId : -1;
  std::string error;
  std::optional<Bytes> text = ReadFile(path, &error);
  if (!text) {
    Log::Error(error);
    return -1;
  }
  if (text->empty()) return -1;
  return CampaignIdInNamesJson(*text, campaignName).value_or(-1);
}

}  // namespace flickwell::content
