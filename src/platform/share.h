#pragma once

#include <memory>
#include <string>

#include "platform/picture.h"
#include "platform/scene.h"

namespace flickwell::inline platform {

struct ShareRequest {
  Picture screenshot;
  std::string fileName;  // without its extension
  std::string message;
  std::string subject;
};

struct ShareOutcome {
  bool shared = false;
  std::string savedPath;  // where the picture went, when it stayed on this device
  bool messageCopied = false;
  std::string error;
};

// What the system shares a result with. A phone hands the picture and the message to its share sheet;
// a desktop, which has none, keeps the picture in the data folder and puts the message on the
// clipboard for the player to paste.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;

  // Refuses a request with no picture, or with a name that is no plain file name (it names a file on
  // the device, or the one a browser downloads), before any back end sees it.
  ShareOutcome Share(const ShareRequest& request);

  // The current device's; the desktop's kind unless a back end installed its own.
  static ShareSheet& Current();
  static void Install(Device& device, std::unique_ptr<ShareSheet> sheet);

 protected:
  // A request that passed the checks, with its picture as PNG.
  virtual ShareOutcome Hand(const ShareRequest& request, const Bytes& png) = 0;
};

// The desktop's: "<data folder>/<file name>.png", and the message through the device's clipboard.
class SavedShare : public ShareSheet {
 protected:
  ShareOutcome Hand(const ShareRequest& request, const Bytes& png) override;
};

}  // namespace flickwell::inline platform
