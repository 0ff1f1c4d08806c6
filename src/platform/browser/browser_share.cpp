#include "platform/browser/browser_share.h"

#include <emscripten/emscripten.h>

namespace flickwell::inline platform {

namespace {

// clang-format off
// 1: handed to the share sheet; 2: downloaded. What the sheet does later (the player closes it, or it fails
// and the picture is downloaded after all) is the browser's.
EM_JS(int, PageShare, (const unsigned char* bytes, int size, const char* name, const char* message,
                       const char* subject), {
  const fileName = UTF8ToString(name) + ".png";
  const text = UTF8ToString(message);
  const title = UTF8ToString(subject);
  const picture = new Blob([HEAPU8.slice(bytes, bytes + size)], {type : "image/png"});
  const download = function() {
    const url = URL.createObjectURL(picture);
    const link = document.createElement("a");
    link.href = url;
    link.download = fileName;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    if (text && navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(text).catch(function() {});
  };
  let shared = null;
  try {
    shared = {files : [new File([picture], fileName, {type : "image/png"})], text : text};
    if (title) shared.title = title;
  } catch (failure) {
    shared = null;
  }
  if (shared && navigator.share && navigator.canShare && navigator.canShare(shared)) {
    navigator.share(shared).catch(function(failure) {
      if (failure && failure.name == "AbortError") return;  // the player closed the sheet
      console.log("The share sheet failed (" + failure + "): the picture is downloaded");
      download();
    });
    return 1;
  }
  download();
  return 2;
});
// clang-format on

}  // namespace

ShareOutcome BrowserShare::Hand(const ShareRequest& request, const Bytes& png) {
  ShareOutcome outcome;
  PageShare(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()), request.fileName.c_str(),
            request.message.c_str(), request.subject.c_str());
  outcome.shared = true;
  return outcome;
}

}  // namespace flickwell::inline platform
