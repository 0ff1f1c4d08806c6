// The content menu: the player's choice of campaign and language, and the events that announce it.
#include "content/update_api_manager.h"

namespace flickwell::content {

// The menu is not in the game yet, and so neither is its confirming message.
Routine UpdateAPIManager::ShowHideCampaignContentLoadedMessage(std::string) { co_return; }

}  // namespace flickwell::content
