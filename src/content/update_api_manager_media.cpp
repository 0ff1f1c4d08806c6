// The campaigns' pictures and videos, fetched from their links into the content folders.
#include "content/update_api_manager.h"

namespace flickwell::content {

// Nothing is fetched yet: without stored character pictures the quiz uses its default ones.
Routine UpdateAPIManager::DownloadCharacterImages(std::optional<CampaignsUpdateData>) { co_await NextFrame{}; }

}  // namespace flickwell::content
