// What the start scene shows of a download and of the stored content's state: the status line, the progress
// bar, the alert sign and the error line, the server-error popup, the restart screen and the extra downloading
// screen; and the restart that puts new content to use everywhere.
#include "content/api_data_holder.h"
#include "content/update_api_manager.h"
#include "lobby/lobby_manager2.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {

namespace {
// Long enough that a quick repair doesn't flash the screen on and off.
constexpr float kExtraScreenLingerSeconds = 1.5f;
constexpr double kServerErrorStatusSeconds = 3;
constexpr double kRestartDestroyPauseSeconds = 0.2;
const Color kStatusRed{1, 0.48f, 0.42f, 1};

// The managers of the start scene and of the match that a restart makes anew, by object name.
constexpr const char* kManagersMadeAnew[] = {
    "QuizMngr",           "SFXManager",    "ChatManager",   "VoiceServiceManager (Singleton)",
    "LobbyManager",       "ManagerServer", "ClientManager", "RoomController",
    "MultiplayerSettings"};

// Gives an empty Text when there is no text table; callers that test for that keep the wording
// already on the label.
Text InterfaceText(std::string_view identifier) {
  shell::UITextHolder* texts = shell::UITextHolder::Instance.Get();
  return texts ? texts->GetUITextByIndentifier(identifier) : Text();
}
}  // namespace

void UpdateAPIManager::UpdateDownloadProgress(float value) {
  // Values outside 0 to 1 are held at the nearest end, so 1.2 fills the bar and no more.
  if (downProgressImgObj) downProgressImgObj->fillAmount = std::clamp(value, 0.f, 1.f);
}

void UpdateAPIManager::ResetDownloadProgress() { UpdateDownloadProgress(0); }

// Reads the value back from the bar itself, so it is the clamped one, and 0 when there is no bar.
float UpdateAPIManager::DownloadProgress() const { return downProgressImgObj ? downProgressImgObj->fillAmount : 0; }

void UpdateAPIManager::ShowProgressMsg(Text msgText, Color msgColor, float delayToDisable) {
  StartRoutine(ShowProgressMsgFor(std::move(msgText), msgColor, delayToDisable));
}

Routine UpdateAPIManager::ShowProgressMsgFor(Text msgText, Color msgColor, float delayToDisable) {
  if (!downloadStatusTxt) co_return;
  // Sets the colour with its alpha, unlike SetStatusTextColor, which keeps the label's own.
  downloadStatusTxt->color = msgColor;
  downloadStatusTxt->SetText(msgText);
  downloadStatusTxt->GetNode().Show();
  // The label is hidden after the delay but keeps its text and colour, so a later Show without a
  // new text brings this message back.
  co_await Seconds{delayToDisable};
  if (downloadStatusTxt) downloadStatusTxt->GetNode().Hide();
}

void UpdateAPIManager::SetStatusTextColor(Color color) {
  // The label's alpha is kept: an opaque red given to a label at alpha 0.5 shows at 0.5.
  if (downloadStatusTxt) downloadStatusTxt->color = color.WithAlpha(downloadStatusTxt->color.a);
}

void UpdateAPIManager::SetStatusTextInitColor() { SetStatusTextColor(statusTextInitColor); }

void UpdateAPIManager::SetActiveApiAlertText(bool activeStatus) {
  if (apiAlertSignGO) apiAlertSignGO->SetActive(activeStatus);
}

void UpdateAPIManager::ShowCampaignDownloadErrorMsg(Text errorData) {
  if (campaignErrorMsgTxt) campaignErrorMsgTxt->SetText(std::move(errorData));
}

void UpdateAPIManager::ShowServerErrorPopup() {
  if (serverErrorMsgPopup) serverErrorMsgPopup->Show();
}

void UpdateAPIManager::HideServerErrorPopup() {
  if (serverErrorMsgPopup) serverErrorMsgPopup->Hide();
}

void UpdateAPIManager::ShowExtraDownloadingScreen() {
  Log::Info("Showing Extra Download Screen");
  // Drops a hide still pending from CloseExtraDownloadingScreen; otherwise a screen shown again
  // within 1.5 seconds would be closed by the earlier request.
  CancelInvokes();
  if (extraDownloadScreenGO) extraDownloadScreenGO->Show();
}

void UpdateAPIManager::CloseExtraDownloadingScreen() {
  Invoke([this] { HideExtraDownloadUpdateView(); }, kExtraScreenLingerSeconds);
  Log::Info("Closing Extra Download Screen");
}

void UpdateAPIManager::HideExtraDownloadUpdateView() {
  if (extraDownloadScreenGO) extraDownloadScreenGO->Hide();
}

void UpdateAPIManager::DownloadingCompleted(bool downloadStatus) {
  // Cleared first, since LockMenuWhileDownloading unlocks the menu on this flag and the loaded
  // message is held back while it is set.
  isDownloadingNow = false;
  UpdateDownloadProgress(1);
  ResetDownloadProgress();
  if (downloadStatusTxt) downloadStatusTxt->SetText(Text());
  if (downloadStatus) {
    // Without a finished text the line is shown empty, as it was cleared just above.
    if (Text finished = InterfaceText("downldFinishedTxt"); !finished.empty() && downloadStatusTxt)
      downloadStatusTxt->SetText(finished);
    if (downloadStatusTxt) downloadStatusTxt->GetNode().Show();
    ShowRestartScreenToApplyUpdate(true);
    ResetDownloadProgress();
  } else if (downloadStatusTxt) {
    SetStatusTextColor(kStatusRed);
    downloadStatusTxt->SetText(u"No Campaigns Available!!!");
    downloadStatusTxt->GetNode().Show();
  }
  // Written for both outcomes, as the run came to its end even if there were no campaigns. The
  // parser reads "Downloading" here as a download that broke off and raises the alert for it.
  Prefs::SetString("DownloadStatus", "Successful");
  Prefs::Save();
}

void UpdateAPIManager::ShowRestartScreenToApplyUpdate(bool isDownloadFinishedPopUp) {
  // The lobby's form popup is closed first, so that it doesn't compete with the restart screen.
  if (lobby::LobbyManager2* lobby = lobby::LobbyManager2::Instance.Get()) lobby->ShowHideRegFillDataPopup(false);
  const Text message = InterfaceText(isDownloadFinishedPopUp ? "downloadCompletePopupTxt" : "setDefaultDataPopupTxt");
  // An empty message leaves the label's present wording, so the screen still opens when the text
  // table is missing.
  if (!message.empty() && downldCompleteRestartTxtGO) downldCompleteRestartTxtGO->SetText(message);
  if (restartScreen) restartScreen->Show();
}

Routine UpdateAPIManager::ResetUIOnServerFailure(std::string errorTxt, ServerErrorOnScreen errorOnScreen) {
  if (downloadStatusTxt) {
    SetStatusTextColor(kStatusRed);
    downloadStatusTxt->SetText(u"Server Error.");
    downloadStatusTxt->GetNode().Show();
  }
  if (!shell::UITextHolder::Instance)
    Log::Error("Something wrong with the UIText of -updateFailedTxt OR -downloadAgainTxt -> there is no text table");
  const Text failed = InterfaceText("updateFailedTxt");
  const Text again = InterfaceText("downloadAgainTxt");
  // After a manual update the player can just close the popup. Otherwise the close button is
  // hidden and the choice is to retry or restart.
  const bool manual = errorOnScreen == ServerErrorOnScreen::ManualUpdate;
  // With "Update failed" as the text and "timeout" as the error, the popup reads "Update failed",
  // then "(timeout)" on the next line; a manual update adds the download-again text on a third.
  Text message = failed + u"\n(" + ToText(errorTxt) + u")";
  if (manual) message += u"\n" + again;
  if (serverErrorMsgTxt) serverErrorMsgTxt->SetText(message);
  if (closeServerErrorPopupBtn) closeServerErrorPopupBtn->SetActive(manual);
  if (retryFromServerErrorPopupBtn) retryFromServerErrorPopupBtn->SetActive(!manual);
  if (restartFromServerErrorPopupBtn) restartFromServerErrorPopupBtn->SetActive(!manual);
  ShowServerErrorPopup();
  // Cleared before the wait below, so the menu can be unlocked at once and not three seconds
  // later.
  isDownloadingNow = false;
  ResetDownloadProgress();
  co_await Seconds{kServerErrorStatusSeconds};
  // The wait concerns the status line alone; the popup stays until something hides it.
  if (downloadStatusTxt) downloadStatusTxt->SetText(Text());
}

void UpdateAPIManager::CallToLoadScene(int sceneIndex) { StartRoutine(RestartScene(sceneIndex)); }

Routine UpdateAPIManager::RestartScene(int sceneIndex) {
  // The carried objects must be gone before the scene loads, or the old managers would meet the
  // new ones.
  co_await StartRoutine(DestroyAllObjectsOnRegScene());
  // Lets one load through: the first call to get here clears the flag, and a second finds it false
  // and stops. The destruction above has run by then in either case.
  if (!restartOnce) co_return;
  restartOnce = false;
  Log::Info("Reloading the scene");
  GetDevice().LoadScene(sceneIndex);
}

Routine UpdateAPIManager::DestroyAllObjectsOnRegScene() {
  Device& device = GetDevice();
  // A name that isn't found is skipped, so the list may cover managers of scenes that aren't
  // loaded.
  for (const char* name : kManagersMadeAnew)
    if (Node* carried = device.Find(name)) device.Destroy(carried);
  Node* holderNode = nullptr;
  if (APIDataHolder* holder = APIDataHolder::instance.Get()) {
    // Remembered so that the loop can leave the holder's own node alone if one of its references
    // points there; the holder goes last, after the pause.
    holderNode = &holder->GetNode();
    for (const Ref<Node>& kept : {holder->quizCanvas, holder->chatCanvas, holder->voiceChatObj, holder->lumbrookAdsObj,
                                  holder->noInternetCanvas, holder->roomConnectionLost, holder->deviceOrientationObj,
                                  holder->disconnectedServerCanvas, holder->apiDataParserObj, holder->sfxManagerObject,
                                  holder->settingsCanvasObj}) {
      if (kept && kept.Get() != holderNode) device.Destroy(kept.Get());
    }
  }
  co_await Seconds{kRestartDestroyPauseSeconds};
  // Looked up again by name, as the pointer taken before the pause may no longer be valid.
  if (Node* holder = device.Find("APIDataHolder")) device.Destroy(holder);
  // Gives the last destruction a frame before RestartScene goes on to load the scene.
  co_await NextFrame{};
}

void UpdateAPIManager::QuitApplication() { GetDevice().Quit(); }

}  // namespace flickwell::content
