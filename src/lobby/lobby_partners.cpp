#include "lobby/lobby_partners.h"

#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "platform/files.h"
#include "platform/prefs.h"

namespace flickwell::lobby {

namespace {
const DeviceLocal<LobbyPartners> partners;
// Where the content store keeps its files when it has not said otherwise.
constexpr const char* kContentRootFolder = "FlickwellUpdateData";
}  // namespace

LobbyPartners& LobbyPartners::Current() { return partners.Get(); }

bool LobbyPartners::IsDownloadingNow() const {
  if (isDownloadingNow) return isDownloadingNow();
  return content::UpdateAPIManager::Instance && content::UpdateAPIManager::Instance->isDownloadingNow;
}

bool LobbyPartners::NeedToCheckAPIData() const {
  if (needToCheckAPIData) return needToCheckAPIData();
  return content::UpdateDataParser::Instance && content::UpdateDataParser::Instance->needToCheckAPIData;
}

bool LobbyPartners::HasCampaign() const {
  if (hasCampaign) return hasCampaign();
  auto* parser = content::UpdateDataParser::Instance.Get();
  // A missing document counts as no campaign.
  return parser && parser->campaignsUpdateData && !parser->campaignsUpdateData->campaigns.empty();
}

int LobbyPartners::CampaignID() const {
  if (campaignID) return campaignID();
  return content::UpdateAPIManager::Instance ? content::UpdateAPIManager::Instance->campaignID : 0;
}

std::string LobbyPartners::CampaignsFolder() const {
  if (campaignsFolder) return campaignsFolder();
  if (content::UpdateAPIManager::Instance && !content::UpdateAPIManager::Instance->campaingsFileFolderPath.empty())
    return content::UpdateAPIManager::Instance->campaingsFileFolderPath;
  return JoinPath(Prefs::DataFolder(), kContentRootFolder);
}

}  // namespace flickwell::lobby
