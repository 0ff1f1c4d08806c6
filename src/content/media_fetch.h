#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/scene.h"

namespace flickwell::content {

// A medium fetched from a link of the campaigns document: the bytes to store, or why there are none.
struct FetchedMedium {
  std::optional<Bytes> bytes;
  std::string error;
};

// GETs one picture or video of the campaigns document for the device being stepped. A picture is decoded
// and re-encoded as PNG on a worker, and only when its link names a picture extension; a video is kept as
// received. A failed request or an unreadable picture is logged under `name` and `folder` and leaves
// `medium` without bytes and with the error, so a broken download never replaces a stored file; a link
// that names no picture leaves it without either. The request is held and
// released over the frames that follow, as the network layer wants.
Routine FetchMedium(std::string link, std::string name, std::string folder, bool video,
                    std::shared_ptr<FetchedMedium> medium);

// Writes the fetched bytes to `target` on a worker, since a large video would otherwise hold the screen;
// the folder is made when missing and a read-only target is replaced. A failure is left in `medium->error`
// and `written` stays false.
Routine WriteMedium(std::string folder, std::string target, std::shared_ptr<FetchedMedium> medium,
                    std::shared_ptr<bool> written);

}  // namespace flickwell::content
