// The content download: the campaigns document from the web API, filtered to this game, stored with everything
// derived from it, step by step under a progress bar; and the wipe that goes before it.
#include "content/arabic_translator_ctrl.h"
#include "content/content_fetch.h"
#include "content/content_paths.h"
#include "content/derived_files.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/lobby_manager2.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {

namespace {

using Screen = UpdateAPIManager::ServerErrorOnScreen;

constexpr float kNoCampaignMessageSeconds = 4;
constexpr double kStepPauseSeconds = 0.2;
constexpr double kShortPauseSeconds = 0.1;
// "DownloadStatus" of a download that ran to its end with media missing: neither broken off (the lobby
// makes rooms with what came) nor "Successful" (the content check downloads again).
constexpr const char* kDownloadIncomplete = "MediaMissing";
// The log gets the start of a long reply, not megabytes of it.
constexpr size_t kLoggedReplyBytes = 2000;
const Color kMessageRed{1, 0.48f, 0.42f, 1};

UpdateAPIManager* Manager() { return UpdateAPIManager::Instance.Get(); }

std::string Elapsed(double since, double now) {
  const int seconds = static_cast<int>(now - since);
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

void Progress(float value) {
  if (UpdateAPIManager* manager = Manager()) manager->UpdateDownloadProgress(value);
}

void StatusColourAsAtStart() {
  if (UpdateAPIManager* manager = Manager()) manager->SetStatusTextInitColor();
}

// Deletes one stored item of an earlier download; a failure is logged and the wipe goes on.
void Remove(const std::string& path, bool folder) {
  if (path.empty()) return;
  std::string error;
  const bool gone = folder ? DeleteFolder(path, &error) : DeleteFile(path, &error);
  if (!gone) Log::Error("Can't delete " + path + ": " + error);
}

}  // namespace

void UpdateDataParser::ShowHideDownloadConfirmation(bool activeStatus) {
  if (UpdateAPIManager* manager = Manager(); manager && manager->downloadConfirmationScreenGO)
    manager->downloadConfirmationScreenGO->SetActive(activeStatus);
}

void UpdateDataParser::DownloadConfirmationInputResult(bool continueDownloading) {
  ShowHideDownloadConfirmation(false);
  if (continueDownloading) DownloadCampainsUpdData();
}

bool UpdateDataParser::DownloadCampainsUpdData() {
  if (IsDownloadRunning()) {
    Log::Info("A content download is already running");
    return true;
  }
  if (!NetworkReachable(GetDevice())) {
    Log::Info("Check Your Internet Connection");
    if (lobby::LobbyManager2* lobby = lobby::LobbyManager2::Instance.Get())
      lobby->ShowHideInternetConnectionCanvas(true);
    return false;
  }
  downloadRun = StartRoutine(DownloadCampainUpdData(apiDownloadLink));
  return true;
}

void UpdateDataParser::FailDownload(const std::string& error) {
  Log::Error("!!! Server Error in UpdateDataParser!!! " + error);
  if (UpdateAPIManager* manager = Manager()) {
    manager->isDownloadingNow = false;
    manager->StartRoutine(manager->ResetUIOnServerFailure(error, Screen::ManualUpdate));
  }
  CheckCampaignMissingData_And_ShowAlert();
  onUpdateFinished.Raise(false, std::string());
}

Routine UpdateDataParser::DownloadCampainUpdData(std::string url) {
  // 0: ask.
  const double startedAt = GetDevice().RealTime();
  if (UpdateAPIManager* manager = Manager()) {
    if (manager->downloadStatusTxt) manager->downloadStatusTxt->GetNode().Show();
    manager->SetStatusTextInitColor();
    manager->isDownloadingNow = true;
  }
  UpdateCurrentDownloadingTextStatus("downloadingUpdatesText");
  std::shared_ptr<HttpTransfer> transfer = StartGet(GetDevice(), url, kMaxDocumentBytes);
  if (!transfer) {
    FailDownload("this device has no network");
    co_return;
  }
  while (!transfer->Response()) co_await NextFrame{};

  // 1: read the reply and keep the campaigns made for this game.
  Log::Info("The campaigns request took " + Elapsed(startedAt, GetDevice().RealTime()));
  const HttpResponse reply = *transfer->Response();
  transfer.reset();
  if (!reply.error.empty()) {
    FailDownload(reply.error);
    co_return;
  }
  const std::string replyText(reply.body.begin(), reply.body.end());
  Log::Info("Download Handler text : " + replyText.substr(0, kLoggedReplyBytes));
  std::string error;
  std::optional<CampaignsUpdateData> document = ReadCampaignsReply(replyText, &error);
  if (!document) {
    // A reply that is no campaigns document replaces nothing, in memory or on disk.
    FailDownload(error);
    co_return;
  }
  lobby::LobbyManager2* lobby = lobby::LobbyManager2::Instance.Get();
  const std::string model(DistributionModelName(lobby ? lobby->distributionModel : DistributionModel::B2B));
  const std::string game = lobby ? lobby->gameNameForAPIServer : "Hourfall";
  std::vector<std::string> notes;
  campaignsUpdateData = KeptCampaigns(std::move(*document), model, game, &notes);
  for (const std::string& note : notes) Log::Warning(note);
  Log::Info("{} campaigns kept after {}", campaignsUpdateData->campaigns.size(),
            Elapsed(startedAt, GetDevice().RealTime()));

  if (campaignsUpdateData->campaigns.empty()) {
    Log::Info("No Campaigns Available!!!");
    DeleteAllSelectionSettings();
    if (UpdateAPIManager* manager = Manager()) {
      manager->ShowProgressMsg(noCampaignMessage, kMessageRed, kNoCampaignMessageSeconds);
      manager->ShowCampaignDownloadErrorMsg(CheckCampaignMissingData());
    }
    Prefs::SetString("DownloadStatus", "Successful");
    Prefs::Save();
    CheckCampaignMissingData_And_ShowAlert();
    if (UpdateAPIManager* manager = Manager()) {
      manager->SetActiveApiAlertText(true);
      manager->isDownloadingNow = false;
    }
    onUpdateFinished.Raise(false, std::string());
    co_return;
  }
  Log::Info("Campaign Available : " + replyText.substr(0, kLoggedReplyBytes));
  // A download done again for the media that the last one missed, of the same document: when the media fail
  // once more there is nothing new to restart for, and the player goes on with what there is.
  const std::string keptDocument = WriteJson(*campaignsUpdateData, JsonStyle::Indented);
  bool retryOfSame = false;
  if (UpdateAPIManager* manager = Manager(); manager && Prefs::GetString("DownloadStatus") == kDownloadIncomplete)
    retryOfSame = ReadFile(manager->allApiFilePath) == std::optional<Bytes>(keptDocument);
  // Marked before the wipe: a game stopped from here on downloads again at its next start, whatever the digest.
  Prefs::SetString("DownloadStatus", "Downloading");
  Prefs::Save();
  co_await StartRoutine(DeleteAllDownloadedData());

  // 2: store the document and the interface texts.
  UpdateAPIManager* manager = Manager();
  if (!manager) {
    FailDownload("the content screen is gone");
    co_return;
  }
  Progress(0);
  if (!SaveDownloadedCampaignDataLocally(keptDocument)) {
    FailDownload("the campaigns document can't be stored");
    co_return;
  }
  SaveDefaultSelectedCampaignAndLanguageSettings(campaignsUpdateData);
  manager->FillDropDownValues();
  manager->SetAllFilesPath();
  Prefs::SetString("DownloadStatus", "Downloading");
  Prefs::Save();
  manager->ShowCampaignDownloadErrorMsg(Text());
  manager->derivedFileFailure.clear();
  manager->failedMedia = 0;
  // Each step waits for the one before; a step whose files can't be written ends the download.
  auto failed = [this] {
    UpdateAPIManager* now = Manager();
    if (now && now->derivedFileFailure.empty()) return false;
    FailDownload(now ? now->derivedFileFailure : "the content screen is gone");
    return true;
  };
  co_await manager->StartRoutine(manager->SaveUITextToJsonFile(campaignsUpdateData));
  if (failed()) co_return;

  // 3 and 4: the new texts on the screens.
  if (shell::UITextHolder* texts = shell::UITextHolder::Instance.Get())
    co_await texts->StartRoutine(texts->LoadUITextFromJson(UpdateAPIManager::StoredUITexts()));
  if (ArabicTranslatorCtrl* rightToLeft = ArabicTranslatorCtrl::Instance.Get()) rightToLeft->SetupAllTexts();
  StatusColourAsAtStart();
  UpdateCurrentDownloadingTextStatus("downldUITxt");
  co_await Seconds{kStepPauseSeconds};

  // 5 and 6: the characters.
  Progress(0.1f);
  UpdateCurrentDownloadingTextStatus("downldCharacterTxt");
  if ((manager = Manager())) co_await manager->StartRoutine(manager->DownloadCharacterImages(campaignsUpdateData));
  if (failed()) co_return;
  Progress(0.3f);
  co_await Seconds{kStepPauseSeconds};

  // 7 and 8: the text tips.
  UpdateCurrentDownloadingTextStatus("downldTipsTxt");
  if ((manager = Manager())) co_await manager->StartRoutine(manager->SaveTextTips(campaignsUpdateData));
  if (failed()) co_return;
  Progress(0.55f);
  co_await Seconds{kStepPauseSeconds};

  // 9 and 10: the questions with their pictures and videos.
  UpdateCurrentDownloadingTextStatus("downldQuestionsTxt");
  if ((manager = Manager()))
    co_await manager->StartRoutine(manager->SaveQuestionsToJsonFile(campaignsUpdateData, true));
  if (failed()) co_return;
  Progress(0.75f);
  co_await Seconds{kStepPauseSeconds};

  // 11 and 12: the campaigns' own pictures and videos.
  UpdateCurrentDownloadingTextStatus("downldUIImagesTxt");
  if ((manager = Manager())) co_await manager->StartRoutine(manager->DownloadUIImagesVideos(campaignsUpdateData));
  if (failed()) co_return;
  Progress(0.98f);
  co_await Seconds{kShortPauseSeconds};

  // 13 and 14: the legal texts.
  co_await StartRoutine(DownloadLegalTexts());
  Progress(0.99f);
  co_await Seconds{kStepPauseSeconds};

  // 15: done.
  if (!(manager = Manager())) {
    FailDownload("the content screen is gone");
    co_return;
  }
  manager->DownloadingCompleted(true);
  if (manager->failedMedia > 0) {
    // What came is stored and serves, but the download is not done: the next start's check does it again,
    // and the media come back once the server serves them.
    Log::Error("{} media could not be downloaded; the next start downloads the content again", manager->failedMedia);
    Prefs::SetString("DownloadStatus", kDownloadIncomplete);
    Prefs::Save();
    if (retryOfSame) {
      // Nothing came that the last start did not have: no restart, and the screen the check opened closes.
      if (manager->restartScreen) manager->restartScreen->Hide();
      manager->CloseBtnClick(manager->updateMenuGO);
    }
    onUpdateFinished.Raise(false, std::string());
    co_return;
  }
  onUpdateFinished.Raise(true, replyText);
}

// The consent screen's terms and privacy policy in its five languages, downloaded by the consent screen itself.
// A text that can't be fetched leaves the one stored before.
Routine UpdateDataParser::DownloadLegalTexts() {
  lobby::GDRPScreenCtrl* consent = lobby::GDRPScreenCtrl::Instance.Get();
  if (!consent) co_return;
  co_await consent->StartRoutine(consent->DownloadGdrpDataFromServer());
  // The screen shows the new texts in the selected language at once.
  if ((consent = lobby::GDRPScreenCtrl::Instance.Get()))
    consent->ChangeGDPRLang(Prefs::GetString("SelectedLanguagePrefs"));
}

Routine UpdateDataParser::DeleteAllDownloadedData() {
  UpdateAPIManager* manager = Manager();
  if (manager) {
    Remove(manager->allApiFilePath, false);
    Remove(manager->campaignNamesFilePath, false);
    for (const std::string* folder :
         {&manager->textTipsPath, &manager->videoTipsPath, &manager->quizJsonFilePath, &manager->uiTextJsonFilePath,
          &manager->questionImagesPath, &manager->questionVideosPath, &manager->characterImagesPath,
          &manager->campaignsCommonMediaFolderPath})
      Remove(*folder, true);
  }
  if (lobby::GDRPScreenCtrl* consent = lobby::GDRPScreenCtrl::Instance.Get()) {
    Remove(consent->PrivacyPolicyLocalFolder(), true);
    Remove(consent->TermsAndConditionsLocalFolder(), true);
  }
  DeleteAllSelectionSettings();
  co_await NextFrame{};
}

void UpdateDataParser::SetToDefault() {
  StartRoutine(DeleteAllDownloadedData());
  if (UpdateAPIManager* manager = Manager()) manager->ShowRestartScreenToApplyUpdate(false);
}

void UpdateDataParser::DeleteAllSelectionSettings() {
  for (const char* key : {content::kSelectedCampaignPref, "SelectedLanguagePrefs", "LastSelectedCampaignPrefs",
                          "LastSelectedLanguagePrefs"})
    Prefs::DeleteKey(key);
  Prefs::Save();
}

bool UpdateDataParser::SaveDownloadedCampaignDataLocally(const std::string& campaignDataStr) {
  Log::Info("Saving Current Campaign Data in Json File!!!");
  UpdateAPIManager* manager = Manager();
  if (!manager) return false;
  std::string error;
  if (!CreateFolders(manager->campaingsFileFolderPath, &error) ||
      !WriteFile(manager->allApiFilePath, campaignDataStr, &error)) {
    Log::Error(error);
    return false;
  }
  return CreateCampaignNamesFile() == 1;
}

void UpdateDataParser::SaveDefaultSelectedCampaignAndLanguageSettings(
    const std::optional<CampaignsUpdateData>& document) {
  if (!document || document->campaigns.empty()) return;
  const CampaignData& first = document->campaigns.front();
  Prefs::SetString(content::kSelectedCampaignPref, first.name);
  std::string language;
  if (!first.translations.empty()) {
    language = first.translations.front().language;
    Prefs::SetString("SelectedLanguagePrefs", language);
  }
  Prefs::Save();
  Log::Info("Default Campaign : " + first.name + "\t Language : " + language);
}

void UpdateDataParser::UpdateCurrentDownloadingTextStatus(std::string_view progressTextIdentifier) {
  UpdateAPIManager* manager = Manager();
  shell::UITextHolder* texts = shell::UITextHolder::Instance.Get();
  if (!manager || !manager->downloadStatusTxt || !texts) return;
  manager->downloadStatusTxt->SetText(texts->GetUITextByIndentifier(progressTextIdentifier));
}

}  // namespace flickwell::content
