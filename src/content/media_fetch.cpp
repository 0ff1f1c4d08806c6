/*
 * Fetches a medium over HTTP and stores it on disk, in two routines that share one FetchedMedium:
 * the first fills its bytes or its error, the second writes those bytes. Decoding and writing run
 * on a worker that the routine polls once a frame, and the shared pointers keep the results alive
 * for both sides. The writer dereferences the bytes untested, so it may run only after a fetch
 * that left some.
 */
#include "content/media_fetch.h"

#include "content/content_fetch.h"
#include "platform/background.h"
#include "platform/log.h"
#include "platform/picture.h"

namespace flickwell::content {

namespace {

// Links are told apart by these, anywhere in the link, as the web API writes them.
bool LooksLikePictureLink(const std::string& link) {
  // The match is case-sensitive and ignores position: "a.png?size=2" counts as a picture, "a.PNG"
  // does not.
  for (const char* extension : {".png", ".jpg", ".jpeg", ".tga"})
    if (link.find(extension) != std::string::npos) return true;
  return false;
}

}  // namespace

Routine FetchMedium(std::string link, std::string name, std::string folder, bool video,
                    std::shared_ptr<FetchedMedium> medium) {
  Device& device = Device::Current();
  std::shared_ptr<HttpTransfer> transfer = StartGet(device, link, video ? kMaxVideoBytes : kMaxPictureBytes);
  if (!transfer) co_return;
  while (!transfer->Response()) co_await NextFrame{};
  // This refers into the transfer's response, so it must not be read after the transfer is reset
  // below.
  const std::string& error = transfer->Response()->error;
  medium->error = error;
  if (!error.empty() && video) {
    Log::Warning("DownloadVideo error: " + error);
  } else if (!error.empty()) {
    Log::Warning("DownloadImage error: {}\tfilename : {}\tPath : {}\tLink : {}", error, name, folder, link);
  } else if (video) {
    medium->bytes = std::move(transfer->Response()->body);
  } else if (LooksLikePictureLink(link)) {
    // The body is moved into the task, which then owns it; the transfer holds no usable copy
    // afterwards.
    std::shared_ptr<BackgroundTask> task =
        RunInBackground(device, [medium, body = std::move(transfer->Response()->body)] {
          if (std::optional<Picture> picture = DecodePicture(body, &medium->error)) medium->bytes = EncodePng(*picture);
        });
    while (!task->Done()) co_await NextFrame{};
    if (!medium->bytes) Log::Warning("DownloadImage error: {}\tfilename : {}\tLink : {}", medium->error, name, link);
  }
  co_await EndOfFrame{};
  transfer.reset();
  co_await EndOfFrame{};
  co_await EndOfFrame{};
}

Routine WriteMedium(std::string folder, std::string target, std::shared_ptr<FetchedMedium> medium,
                    std::shared_ptr<bool> written) {
  std::string error;
  // A folder that can't be made doesn't end the routine: the write below is still tried and
  // reports its own failure.
  if (!FolderExists(folder)) {
    Log::Info("Folder Not Found : " + folder);
    if (!CreateFolders(folder, &error)) Log::Error(error);
  }
  if (FileExists(target)) ClearReadOnly(target);
  std::shared_ptr<BackgroundTask> task = RunInBackground(
      Device::Current(), [target, medium, written] { *written = WriteFile(target, *medium->bytes, &medium->error); });
  while (!task->Done()) co_await NextFrame{};
  // The flag and the error are set by the worker, so they are read only once the task is done.
  if (!*written) Log::Error("Can't write a new file: " + medium->error);
}

}  // namespace flickwell::content
