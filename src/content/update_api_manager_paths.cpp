// The content root and the fixed paths under it.
#include "content/content_paths.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/lobby_partners.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace flickwell::content {

// Keeps a single content manager in Instance, where a second one destroys itself, and gives it its
// paths and its ties to the lobby. Begin builds the paths first and then installs the lobby's
// hooks. SetAllFilesPath also runs again whenever the parser has read a stored document, which
// brings campaignID up to date.
void UpdateAPIManager::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
}

void UpdateAPIManager::Begin() {
  SetAllFilesPath();
  // Remembered before any message recolours the line, so that SetStatusTextInitColor can bring it
  // back.
  statusTextInitColor = downloadStatusTxt ? downloadStatusTxt->color : Color{0, 0, 0, 1};
  // The lobby keeps its saved-form offer and its sub-menu out of the way of this menu.
  lobby::LobbyPartners& partners = lobby::LobbyPartners::Current();
  // The hooks capture nothing and look Instance up at each call, so they answer false once the
  // manager is gone.
  partners.isUpdateMenuShown = [] {
    UpdateAPIManager* menu = Instance.Get();
    return menu && menu->updateMenuGO && menu->updateMenuGO->ActiveInHierarchy();
  };
  partners.isApiSubMenuOpen = [] { return Instance && Instance->flipflop; };
  partners.closeApiSubMenu = [] {
    // The click toggles, so it is sent just when the sub-menu is open; otherwise closing would
    // open it.
    if (Instance && Instance->flipflop) Instance->APISubMenuAnimateBtnClick();
  };
}

std::string UpdateAPIManager::GetExternalStoragePath() {
  std::string root = Prefs::DataFolder() + slashText + rootFolderName;
  std::string error;
  // A failure is logged and the path is returned all the same, so callers can't tell from the
  // result that the folder is absent.
  if (!FolderExists(root) && !CreateFolders(root, &error)) Log::Info(error);
  return root;
}

void UpdateAPIManager::SetAllFilesPath() {
  const std::string root = GetExternalStoragePath();
  campaingsFileFolderPath = root;
  auto under = [&](const std::string& name) { return root + slashText + name; };
  allApiFilePath = under(allApiJsonFileName);
  campaignNamesFilePath = under(campaignsFileName);
  uiTextJsonFilePath = under(uiInterfaceTextFolderName);
  textTipsPath = under(textTipsFolderName);
  quizJsonFilePath = under(questionFolderName);
  questionImagesPath = under(questionImgsFolderName);
  questionVideosPath = under(questionVideosFolderName);
  characterImagesPath = under(characterImgsFolderName);
  campaignsCommonMediaFolderPath = under(commonCampaignMediaFolderName);
  videoTipsPath = under(videoTipsFolderName);
  Log::Info("Loading Path : " + root);

  const std::string selected = Prefs::GetString(content::kSelectedCampaignPref);
  if (!selected.empty()) {
    // Must follow the path assignments, because the parser looks the name up in the file at
    // campaignNamesFilePath. It yields -1 when that file doesn't hold the name.
    if (UpdateDataParser* parser = UpdateDataParser::Instance.Get()) campaignID = parser->GetCampaignIDByName(selected);
  }
  // The legal texts live under the content root too.
  if (lobby::GDRPScreenCtrl* consent = lobby::GDRPScreenCtrl::Instance.Get()) consent->init();
}

}  // namespace flickwell::content
