#include "content/auto_update_from_api_ctrl.h"

#include "content/content_fetch.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "lobby/lobby_manager2.h"
#include "platform/log.h"
#include "platform/md5.h"
#include "platform/prefs.h"

namespace flickwell::content {

namespace {
// What the server's failures say, as the HTTP client reports them; the last test takes in the others.
bool IsServerError(const std::string& error) {
  for (const char* said : {"500 Internal Server Error", "Server Error", "Error"})
    if (error.find(said) != std::string::npos) return true;
  return false;
}
}  // namespace

namespace {
// Lets the start scene settle, and the start-up read finish, before the server is asked.
constexpr double kCheckDelaySeconds = 2;
constexpr double kUpdateStartDelaySeconds = 0.1;
constexpr const char* kDigestKey = "CurApiJsonHashSum";

void SetShown(const Ref<Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}
}  // namespace

void AutoUpdateFromApiCtrl::Wake() {
  Instance = this;
  UpdateDataParser::onUpdateFinished.Subscribe(*this, [this](bool updateSuccesful, std::string downloadedApiJson) {
    SaveNewApiJsonHashsum(updateSuccesful, downloadedApiJson);
  });
}

void AutoUpdateFromApiCtrl::Destroyed() { UpdateDataParser::onUpdateFinished.Unsubscribe(*this); }

void AutoUpdateFromApiCtrl::Begin() { StartRoutine(CheckAfterStart()); }

Routine AutoUpdateFromApiCtrl::CheckAfterStart() {
  co_await Seconds{kCheckDelaySeconds};
  co_await StartRoutine(CheckForUpdate());
}

std::string AutoUpdateFromApiCtrl::CalculateMD5FromString(const std::string& text) { return Md5Hex(text); }

Routine AutoUpdateFromApiCtrl::CheckForUpdate() {
  OpenAutoUpdCanvas();
  UpdateDataParser* parser = UpdateDataParser::Instance.Get();
  if (!UpdateAPIManager::Instance || !parser) {
    Log::Info("$$$# No need to update");
    CloseAutoUpdCanvas();
    co_return;
  }
  std::shared_ptr<HttpTransfer> transfer = StartGet(GetDevice(), parser->ApiDownloadLink(), kMaxDocumentBytes);
  if (!transfer) {
    CloseAutoUpdCanvas();
    co_return;
  }
  while (!transfer->Response()) co_await NextFrame{};
  const HttpResponse reply = *transfer->Response();
  transfer.reset();

  if (!reply.error.empty()) {
    Log::Warning(reply.error);
    CloseAutoUpdCanvas();
    // A server that answers with an error gets the popup with its retry; a game without a network or a server
    // just plays on with what it has.
    if (!IsServerError(reply.error)) co_return;
    Log::Error("!!! Server Error in AutoUpdateFromApiCtrl !!!");
    if (UpdateAPIManager* manager = UpdateAPIManager::Instance.Get())
      manager->StartRoutine(
          manager->ResetUIOnServerFailure(reply.error, UpdateAPIManager::ServerErrorOnScreen::AutoUpdate));
    co_return;
  }
  const std::string digest = CalculateMD5FromString(std::string(reply.body.begin(), reply.body.end()));
  if (!Prefs::HasKey(kDigestKey)) {
    Prefs::SetString(kDigestKey, digest);
    Prefs::Save();
    OpenUpdPopup();
  } else if (Prefs::GetString(kDigestKey) == digest) {
    Log::Info("$$$# No need to update, Let check for last Download Status! AutoUpdate controller");
    const std::string status = Prefs::GetString("DownloadStatus");
    if (status == "Successful") {
      Log::Info("$$$# Last Download was successful. No need to download again!");
      CloseAutoUpdCanvas();
    } else {
      // Broken off, or never finished at all: a first download that failed is tried again.
      Log::Info("$$$# Last Download was failed. Download again!");
      OpenUpdPopup();
    }
  } else {
    Log::Info("$$$# Need to update. AutoUpdate controller");
    OpenUpdPopup();
  }
}

void AutoUpdateFromApiCtrl::SaveNewApiJsonHashsum(bool updateSuccesful, const std::string& downloadedApiJson) {
  if (updateSuccesful && !downloadedApiJson.empty()) {
    Prefs::SetString(kDigestKey, CalculateMD5FromString(downloadedApiJson));
    Prefs::Save();
  }
  CloseAutoUpdCanvas();
}

void AutoUpdateFromApiCtrl::OpenAutoUpdCanvas() {
  SetShown(autoUpdateCanvasGO, true);
  SetShown(connectingToServerMsgGO, true);
  SetShown(autoUpdatePopupGO, false);
}

void AutoUpdateFromApiCtrl::OpenUpdPopup() {
  SetShown(autoUpdatePopupGO, true);
  SetShown(connectingToServerMsgGO, false);
  StartRoutine(StartUpdate());
}

Routine AutoUpdateFromApiCtrl::StartUpdate() {
  co_await Seconds{kUpdateStartDelaySeconds};
  UpdateDataParser* parser = UpdateDataParser::Instance.Get();
  // Without a network the download can't start, and nothing else would close the screen.
  if (!parser || !parser->DownloadCampainsUpdData()) CloseAutoUpdCanvas();
}

void AutoUpdateFromApiCtrl::CloseAutoUpdCanvas() {
  SetShown(autoUpdateCanvasGO, false);
  SetShown(autoUpdatePopupGO, false);
  SetShown(connectingToServerMsgGO, false);
  if (lobby::LobbyManager2* lobby = lobby::LobbyManager2::Instance.Get()) {
    lobby->ConnectToMasterServer();
    lobby->ConnectToMasterIfNotConnected();
  }
}

void AutoUpdateFromApiCtrl::RecallAutoUpdate() {
  if (UpdateAPIManager* manager = UpdateAPIManager::Instance.Get()) {
    if (manager->serverErrorMsgTxt) manager->serverErrorMsgTxt->SetText(Text());
    manager->HideServerErrorPopup();
  }
  StartRoutine(CheckForUpdate());
}

}  // namespace flickwell::content
