/*
 * Share checks a request and encodes its picture, then Hand does the delivery. `installed` holds
 * one sheet per device, made as a SavedShare on first use if there is none; that kind writes the
 * PNG to the data folder and puts the message on the clipboard.
 */
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/share.h"
#include "platform/ui/interface.h"

namespace flickwell::inline platform {

namespace {
DeviceLocal<std::unique_ptr<ShareSheet>> installed;
}

ShareSheet& ShareSheet::Current() {
  std::unique_ptr<ShareSheet>& sheet = *installed;
  if (!sheet) sheet = std::make_unique<SavedShare>();
  return *sheet;
}

void ShareSheet::Install(Device& device, std::unique_ptr<ShareSheet> sheet) {
  // The slot belongs to a device, so it is set inside that device's Run and not for whichever one
  // is current.
  device.Run([&] { *installed = std::move(sheet); });
}

ShareOutcome ShareSheet::Share(const ShareRequest& request) {
  ShareOutcome outcome;
  if (request.screenshot.Empty()) {
    outcome.error = "there is no picture of the screen";
    return outcome;
  }
  if (!IsSafePathComponent(request.fileName)) {
    outcome.error = "the picture's name can't be a file name: " + request.fileName;
    return outcome;
  }
  return Hand(request, EncodePng(request.screenshot));
}

ShareOutcome SavedShare::Hand(const ShareRequest& request, const Bytes& png) {
  ShareOutcome outcome;
  std::string path = JoinPath(Prefs::DataFolder(), request.fileName + ".png");
  if (!WriteFile(path, png, &outcome.error)) return outcome;
  outcome.savedPath = path;
  // With no interface or no text input the share still succeeds, and messageCopied stays false.
  if (auto* interface = ui::Interface::Of(Device::Current()); interface && interface->TextInput()) {
    interface->TextInput()->SetClipboardText(request.message);
    outcome.messageCopied = true;
  }
  outcome.shared = true;
  return outcome;
}

}  // namespace flickwell::inline platform
