#include "lobby/lobby_partners.h"

#include <utility>

#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "platform/files.h"
#include "platform/prefs.h"

namespace flickwell::lobby {

namespace {
const DeviceLocal<LobbyPartners> partners;
// Where the content store keeps its files when it has not said otherwise.
constexpr const char* kContentRootFolder = "FlickwellUpdateData";

content::UpdateAPIManager* Menu() { return content::UpdateAPIManager::Instance.Get(); }
content::UpdateDataParser* Parser() { return content::UpdateDataParser::Instance.Get(); }
}  // namespace

LobbyPartners& LobbyPartners::Current() { return partners.Get(); }

// The content store's managers answer for themselves, and a device without them has no download, no
// campaign and no menu open.
LobbyPartners::LobbyPartners()
    : isDownloadingNow([] { return Menu() && Menu()->isDownloadingNow; }),
      isUpdateMenuShown([] { return false; }),
      needToCheckAPIData([] { return Parser() && Parser()->needToCheckAPIData; }),
      // A missing document counts as no campaign.
      hasCampaign([] {
        return Parser() && Parser()->campaignsUpdateData && !Parser()->campaignsUpdateData->campaigns.empty();
      }),
      campaignID([] { return Menu() ? Menu()->campaignID : 0; }),
      campaignsFolder([] {
        if (Menu() && !Menu()->campaingsFileFolderPath.empty()) return Menu()->campaingsFileFolderPath;
        return JoinPath(Prefs::DataFolder(), kContentRootFolder);
      }),
      isApiSubMenuOpen([] { return false; }),
      closeApiSubMenu([] {}),
      voiceChat(std::make_unique<NoVoiceChat>()),
      roomChat(std::make_unique<NoRoomChat>()) {}

void LobbyPartners::SetVoiceChat(std::unique_ptr<VoiceChatPartner> offered) {
  voiceChat = offered ? std::move(offered) : std::make_unique<NoVoiceChat>();
}

std::unique_ptr<VoiceChatPartner> LobbyPartners::TakeVoiceChat() {
  return std::exchange(voiceChat, std::make_unique<NoVoiceChat>());
}

void LobbyPartners::SetRoomChat(std::unique_ptr<RoomChatPartner> offered) {
  roomChat = offered ? std::move(offered) : std::make_unique<NoRoomChat>();
}

std::unique_ptr<RoomChatPartner> LobbyPartners::TakeRoomChat() {
  return std::exchange(roomChat, std::make_unique<NoRoomChat>());
}

bool LobbyPartners::WithoutRoomChat() const { return dynamic_cast<const NoRoomChat*>(roomChat.get()) != nullptr; }

}  // namespace flickwell::lobby
