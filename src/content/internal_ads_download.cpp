// The adverts' pictures and videos, fetched into their cache.
#include "content/content_fetch.h"
#include "content/internal_ads_ctrl.h"
#include "platform/background.h"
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

// Written by a worker, since a large video would otherwise hold the screen; a failure is only logged.
std::shared_ptr<BackgroundTask> Store(Device& device, const std::string& folder, const std::string& file, Bytes bytes) {
  std::string error;
  if (!FolderExists(folder) && !CreateFolders(folder, &error)) Log::Error(error);
  if (FileExists(file)) ClearReadOnly(file);
  return RunInBackground(device, [file, bytes = std::move(bytes)] {
    std::string failure;
    if (!WriteFile(file, bytes, &failure)) Log::Error("Can't write a new file: " + failure);
  });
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
    // A worker decodes and encodes, so that a large picture doesn't hold the screen.
    struct Made {
      std::optional<Bytes> png;
      std::string error;
    };
    auto made = std::make_shared<Made>();
    std::shared_ptr<BackgroundTask> task =
        RunInBackground(GetDevice(), [made, body = std::move(transfer->Response()->body)] {
          if (std::optional<Picture> picture = DecodePicture(body, &made->error)) made->png = EncodePng(*picture);
        });
    while (!task->Done()) co_await NextFrame{};
    if (made->png) {
      task = Store(GetDevice(), folder, JoinPath(folder, name + ".png"), std::move(*made->png));
      while (!task->Done()) co_await NextFrame{};
    } else {
      Log::Warning("DownloadImage error: {}\tfilename : {}\tLink : {}", made->error, name, link);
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
  if (!reply.error.empty()) {
    Log::Warning("DownloadVideo error: " + reply.error);
  } else {
    std::shared_ptr<BackgroundTask> task =
        Store(GetDevice(), folder, folder + name + ".mp4", std::move(transfer->Response()->body));
    while (!task->Done()) co_await NextFrame{};
  }
  co_await EndOfFrame{};
  transfer.reset();
  co_await EndOfFrame{};
  co_await EndOfFrame{};
}

}  // namespace flickwell::content
