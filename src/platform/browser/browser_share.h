#pragma once

#include "platform/share.h"

namespace flickwell::inline platform {

// The browser's share sheet, with the picture and the message, where the browser has one that takes
// pictures (phones do); elsewhere the picture is downloaded and the message put on the clipboard.
class BrowserShare : public ShareSheet {
 protected:
  ShareOutcome Hand(const ShareRequest& request, const Bytes& png) override;
};

}  // namespace flickwell::inline platform
