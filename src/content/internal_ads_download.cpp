// The adverts' pictures and videos, fetched into their cache.
#include "content/content_fetch.h"
#include "content/internal_ads_ctrl.h"
#include "platform/files.h"
#include "platform/log.h"

namespace flickwell::content {

namespace {

// Links are told apart by these, anywhere in the link, as the web API writes them.
bool LooksLikePictureLink(const std::string& link) {
  for (const char* extension : {".png", ".jpg", ".jpeg", ".tga"})
    if (link.find(extension) != std::string::npos) return true;
  return false;
}

void Store(const std::string& folder, const std::string& file, BytesView bytes) {
  std::string error;
  if (!FolderExists(folder) && !CreateFolders(folder, &error)) Log::Error(error);
  if (FileExists(file)) ClearReadOnly(file);
  if (!WriteFile(file, bytes, &error)) Log::Error("Can't write a new file: " + error);
}

}  // namespace

Routine InternalAdsCtrl::DownloadImage(std::string link, std::string name, std::string folder) {
  if (link.empty()) co_return;
  if (!IsWebLink(link)) {
    Log::Warning("DownloadImage error: only http and https links are fetched\tfilename : {}\tLink : {}", name, link);
    co_return;
  }
  std::shared_ptr<HttpTransfer> transfer = StartGet(GetDevice(), link);
  if (!transfer) co_return;
  while (!transfer->Response()) co_await NextFrame{};
  const HttpResponse& reply = *transfer->Response();
  if (!reply.error.empty()) {
    Log::Warning("DownloadImage error: {}\tfilename : {}\tPath : {}\tLink : {}", reply.error, name, folder, link);
  } else if (LooksLikePictureLink(link)) {
    std::string error;
    if (std::optional<Picture> picture = DecodePicture(reply.body, &error)) {
      // Giving way to the screen between decoding and encoding keeps a large picture from holding a frame twice.
      co_await NextFrame{};
      Store(folder, JoinPath(folder, name + ".png"), EncodePng(*picture));
    } else {
      Log::Warning("DownloadImage error: {}\tfilename : {}\tLink : {}", error, name, link);
    }
  }
  co_await EndOfFrame{};
  transfer.reset();
  co_await EndOfFrame{};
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
  std::shared_ptr<HttpTransfer> transfer = StartGet(GetDevice(), link);
  if (!transfer) co_return;
  while (!transfer->Response()) co_await NextFrame{};
  const HttpResponse& reply = *transfer->Response();
  if (!reply.error.empty())
    Log::Warning("DownloadVideo error: " + reply.error);
  else
    Store(folder, folder + name + ".mp4", reply.body);
  co_await EndOfFrame{};
  transfer.reset();
  co_await EndOfFrame{};
  co_await EndOfFrame{};
}

}  // namespace flickwell::content
