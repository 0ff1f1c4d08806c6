// The adverts' pictures and videos, fetched into their cache.
#include "content/content_fetch.h"
#include "content/internal_ads_ctrl.h"
#include "content/media_fetch.h"
#include "platform/log.h"

namespace flickwell::content {

Routine InternalAdsCtrl::DownloadImage(std::string link, std::string name, std::string folder) {
  if (link.empty()) co_return;
  if (!IsWebLink(link)) {
    Log::Warning("DownloadImage error: only http and https links are fetched\tfilename : {}\tLink : {}", name, link);
    co_return;
  }
  // PrepareAd looks for the picture under the same folder and name with ".png" and loads it from
  // there, so a change of the name here must be made there too.
  co_await StartRoutine(StoreMedium(link, name, folder, false, JoinPath(folder, name + ".png")));
}

Routine InternalAdsCtrl::DownloadVideo(std::string link, std::string name, std::string folder) {
  if (link.empty()) {
    Log::Warning("Video file downloadlink is null or empty");
    co_return;
  }
  if (!IsWebLink(link)) {
    Log::Warning("DownloadVideo error: only http and https links are fetched: " + link);
    co_return;
  }
  // Folder and name are simply put together, just as PrepareAd builds videoPath, so the folder has
  // to end with a separator.
  co_await StartRoutine(StoreMedium(link, name, folder, true, folder + name + ".mp4"));
}

// A medium that can't be fetched or written is only logged: the advert shows without it.
Routine InternalAdsCtrl::StoreMedium(std::string link, std::string name, std::string folder, bool video,
                                     std::string target) {
  // The fetched medium is shared between the routines: FetchMedium fills it, and its bytes are
  // read here once that routine has ended.
  auto medium = std::make_shared<FetchedMedium>();
  co_await StartRoutine(FetchMedium(link, name, folder, video, medium));
  if (!medium->bytes) co_return;
  // Whether the writing worked isn't read back here. PrepareAd tests for the picture file
  // afterwards, and a video's file is tested when it is shown.
  co_await StartRoutine(WriteMedium(folder, target, medium, std::make_shared<bool>(false)));
}

}  // namespace flickwell::content
