#include "lobby/lobby_partners.h"

#include "platform/files.h"
#include "platform/prefs.h"

namespace flickwell::lobby {

namespace {
const DeviceLocal<LobbyPartners> partners;
// Where the content store keeps its files when it has not said otherwise.
constexpr const char* kContentRootFolder = "FlickwellUpdateData";
}  // namespace

LobbyPartners& LobbyPartners::Current() { return partners.Get(); }

std::string LobbyPartners::CampaignsFolder() const {
  if (campaignsFolder) return campaignsFolder();
  return JoinPath(Prefs::DataFolder(), kContentRootFolder);
}

}  // namespace flickwell::lobby
