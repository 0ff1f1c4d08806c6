#include "platform/browser/browser_page.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <utility>

#include "platform/browser/browser_network.h"
#include "platform/log.h"

namespace flickwell::inline platform {

namespace {

// While the page is hidden the game still answers its rooms, four times a second.
constexpr int kHiddenFrameMilliseconds = 250;

std::function<void()>& DataReady() {
  static std::function<void()> ready;
  return ready;
}

std::function<void()>& SoundsReady() {
  static std::function<void()> ready;
  return ready;
}

// clang-format off
// The page's questions and their answers live in Module.flickwellPage, which the hosting page fills in
// before the game starts and updates as things change.
EM_JS(void, PageLog, (int level, const char* text), {
  // The game's own errors are lines in its log, not faults of the page.
  const line = UTF8ToString(text);
  if (level >= 1)
    console.warn(line);
  else
    console.log(line);
});

EM_JS(void, PageMountData, (const char* folder), {
  const path = UTF8ToString(folder);
  FS.mkdir(path);
  FS.mount(IDBFS, {}, path);
  FS.syncfs(
      true, function(failure) {
        if (failure) console.warn("The saved data could not be read back: " + failure);
        Module.ccall("flickwell_data_ready", null, [], []);
      });
});

EM_JS(void, PageDecodeSounds, (), {
  const done = function() { Module.ccall("flickwell_sounds_ready", null, [], []); };
  if (Module.flickwellDecodeSounds) Module.flickwellDecodeSounds(done); else done();
});

EM_JS(void, PageSyncData, (), {
  const state = Module.flickwellSync || (Module.flickwellSync = {running : false, again : false});
  if (state.running) {
    state.again = true;
    return;
  }
  const run = function() {
    state.running = true;
    state.again = false;
    FS.syncfs(
        false, function(failure) {
          state.running = false;
          if (failure) console.warn("The data could not be saved: " + failure);
          if (state.again) run();
        });
  };
  run();
});

EM_JS(char*, PageAnswer, (const char* name), {
  const page = Module.flickwellPage || {};
  const answer = String(page[UTF8ToString(name)] || "");
  const size = lengthBytesUTF8(answer) + 1;
  const text = _malloc(size);
  stringToUTF8(answer, text, size);
  return text;
});

EM_JS(void, PageShowGame, (), {
  if (Module.flickwellShown) Module.flickwellShown();
});

EM_JS(void, PageFail, (const char* text), {
  if (Module.flickwellFailed) Module.flickwellFailed(UTF8ToString(text));
});

EM_JS(int, PageHidden, (), { return document.visibilityState == "hidden" ? 1 : 0; });

EM_JS(void, PageAttach, (), {
  const wake = function() {
    // A screen kept awake lapses whenever the page is hidden; it is asked for again on the next touch.
    if (navigator.wakeLock && !Module.flickwellWakeLock && document.visibilityState == "visible") {
      navigator.wakeLock.request("screen")
          .then(function(lock) {
            Module.flickwellWakeLock = lock;
            lock.addEventListener(
                "release", function() { Module.flickwellWakeLock = null; });
          })
          .catch(function(){});
    }
  };
  const unlock = function() {
    // Browsers start sound only from a touch, a click or a key.
    const sound = Module.SDL2 && Module.SDL2.audioContext;
    if (sound && sound.state == "suspended") sound.resume();
    const microphone = Module.flickwellMicrophone;
    if (microphone && microphone.running && microphone.context && microphone.context.state == "suspended")
      microphone.context.resume();
    wake();
  };
  for (const kind of ["touchend", "mouseup", "keydown"]) document.addEventListener(kind, unlock, true);
  document.addEventListener(
      "visibilitychange", function() {
        if (document.visibilityState == "hidden") {
          Module.ccall("flickwell_page_hidden", null, [], []);
        } else {
          Module.ccall("flickwell_page_shown", null, [], []);
        }
      });
  window.addEventListener(
      "pagehide", function() { Module.ccall("flickwell_page_hidden", null, [], []); });
  // A page in the background may be frozen: no frame, no timer and no ping until it is resumed. Its
  // services are told before it goes and when it is back.
  document.addEventListener(
      "freeze", function() { Module.ccall("flickwell_page_frozen", null, [], []); });
  document.addEventListener(
      "resume", function() {
        if (document.visibilityState == "hidden") {
          Module.ccall("flickwell_page_frozen", null, [], []);
        } else {
          Module.ccall("flickwell_page_shown", null, [], []);
        }
      });
});

// clang-format on

}  // namespace

void BrowserPage::InstallConsoleLog() {
  Log::SetSink([](const LogLine& line) { PageLog(line.level == LogLevel::Info ? 0 : 1, FormatLogLine(line).c_str()); });
}

void BrowserPage::LoadDataFolder(std::function<void()> ready) {
  DataReady() = std::move(ready);
  PageMountData(kDataFolder);
}

void BrowserPage::PrepareSounds(std::function<void()> ready) {
  SoundsReady() = std::move(ready);
  PageDecodeSounds();
}

void BrowserPage::SaveDataFolder() { PageSyncData(); }

std::string BrowserPage::Answer(const std::string& name) {
  char* answer = PageAnswer(name.c_str());
  std::string text = answer;
  free(answer);
  return text;
}

void BrowserPage::CanvasSize(int* width, int* height) {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  *width = static_cast<int>(cssWidth);
  *height = static_cast<int>(cssHeight);
}

void BrowserPage::Fail(const std::string& message) { PageFail(message.c_str()); }
void BrowserPage::ShowGame() { PageShowGame(); }
bool BrowserPage::Hidden() { return PageHidden() != 0; }
void BrowserPage::Attach() { PageAttach(); }

}  // namespace flickwell::inline platform

extern "C" {

EMSCRIPTEN_KEEPALIVE void flickwell_sounds_ready() {
  auto ready = std::move(flickwell::SoundsReady());
  if (ready) ready();
}

EMSCRIPTEN_KEEPALIVE void flickwell_data_ready() {
  auto ready = std::move(flickwell::DataReady());
  if (ready) ready();
}

// Hidden pages get no animation frames; a slow timer keeps the game answering its rooms meanwhile.
using flickwell::kHiddenFrameMilliseconds;
EMSCRIPTEN_KEEPALIVE void flickwell_page_hidden() {
  flickwell::BrowserPage::SaveDataFolder();
  flickwell::BrowserNetwork::PageAway(true);
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kHiddenFrameMilliseconds);
}

// Hidden or not, a page about to be frozen runs nothing until it is resumed.
EMSCRIPTEN_KEEPALIVE void flickwell_page_frozen() {
  flickwell::BrowserPage::SaveDataFolder();
  flickwell::BrowserNetwork::PageAway(true);
}

EMSCRIPTEN_KEEPALIVE void flickwell_page_shown() {
  flickwell::BrowserNetwork::PageAway(false);
  emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}
}
