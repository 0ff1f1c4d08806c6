// What the start scene shows of the stored content's state: the alert sign, the error line and the extra
// downloading screen.
#include "content/update_api_manager.h"
#include "platform/log.h"

namespace flickwell::content {

namespace {
// Long enough that a quick repair doesn't flash the screen on and off.
constexpr float kExtraScreenLingerSeconds = 1.5f;
}  // namespace

void UpdateAPIManager::SetActiveApiAlertText(bool activeStatus) {
  if (apiAlertSignGO) apiAlertSignGO->SetActive(activeStatus);
}

void UpdateAPIManager::ShowCampaignDownloadErrorMsg(Text errorData) {
  if (campaignErrorMsgTxt) campaignErrorMsgTxt->SetText(std::move(errorData));
}

void UpdateAPIManager::ShowExtraDownloadingScreen() {
  Log::Info("Showing Extra Download Screen");
  CancelInvokes();
  if (extraDownloadScreenGO) extraDownloadScreenGO->Show();
}

void UpdateAPIManager::CloseExtraDownloadingScreen() {
  Invoke(
      [this] {
        if (extraDownloadScreenGO) extraDownloadScreenGO->Hide();
      },
      kExtraScreenLingerSeconds);
  Log::Info("Closing Extra Download Screen");
}

}  // namespace flickwell::content
