// flickwell in a browser: the same game as on the desktop, started by web/index.html. The page has loaded
// the built-in resources into /resources before main runs. The game starts once the data folder is read back
// from the browser's database and the page has unpacked the sounds; the folder is written back as it changes.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/game_host.h"
#include "app/page_calls.h"
#include "platform/browser/browser_display.h"
#include "platform/browser/browser_microphone.h"
#include "platform/browser/browser_network.h"
#include "platform/browser/browser_page.h"
#include "platform/browser/browser_share.h"
#include "platform/browser/browser_video.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sdl/desktop_back_end.h"
#include "quiz/device_orientation.h"

using namespace flickwell;

namespace {
// The data folder goes to the browser's database this often, and whenever the page is hidden.
constexpr double kSaveEverySeconds = 2;

struct BrowserGame {
  std::unique_ptr<DesktopBackEnd> window;
  std::unique_ptr<BrowserMicrophone> microphone;
  InputQueue input;
  std::unique_ptr<app::GameHost> game;
  double lastMilliseconds = 0;
  double lastSave = 0;
  bool shown = false;
  int waitingFor = 2;  // the data folder and the sounds
};

BrowserGame& Game() {
  static BrowserGame game;
  return game;
}

void StartGame() {
  BrowserGame& browser = Game();
  if (--browser.waitingFor > 0) return;
  app::GameHostSetup setup;
  setup.name = "player";
  setup.dataFolder = BrowserPage::kDataFolder;
  setup.server = BrowserPage::Answer("server");
  setup.renderer = &browser.window->GetRenderer();
  setup.textInput = &browser.window->TextInput();
  setup.sound = browser.window->Sound();
  browser.microphone = std::make_unique<BrowserMicrophone>();
  setup.microphone = browser.microphone.get();
  setup.input = &browser.input;
  setup.width = browser.window->GetRenderer().Width();
  setup.height = browser.window->GetRenderer().Height();
  browser.game = std::make_unique<app::GameHost>(setup);
  browser.game->GetDevice().canQuit = false;
  browser.game->GetDevice().Run([] { *quiz::DeviceOrientation::onWebPage = true; });
  ShareSheet::Install(browser.game->GetDevice(), std::make_unique<BrowserShare>());
  DisplayScale::Install(browser.game->GetDevice(), std::make_unique<BrowserDisplay>());
  app::DeliverPageCalls(browser.game->GetDevice());
  browser.lastMilliseconds = emscripten_get_now();
}

void Frame() {
  BrowserGame& browser = Game();
  if (!browser.game) return;
  browser.window->PumpEvents(browser.input);
  double now = emscripten_get_now();
  double seconds = (now - browser.lastMilliseconds) / 1000;
  browser.lastMilliseconds = now;
  app::DeliverPageCalls(browser.game->GetDevice());
  browser.game->Frame(seconds);
  if (!browser.shown) {
    browser.shown = true;
    BrowserPage::ShowGame();
  }
  if (now / 1000 - browser.lastSave >= kSaveEverySeconds) {
    browser.lastSave = now / 1000;
    BrowserPage::SaveDataFolder();
  }
}
}  // namespace

int main() {
  BrowserPage::InstallConsoleLog();
  BuiltInResources::SetFolder("/resources");
  std::string error;
  DesktopSetup window;
  window.log = [](const std::string& line) { Log::Warning(line); };
  // The window is the page's canvas, at the size the page gave it.
  BrowserPage::CanvasSize(&window.widthPoints, &window.heightPoints);
  Game().window = DesktopBackEnd::Create(window, &error);
  if (!Game().window) {
    BrowserPage::Fail("The game can't draw in this browser: " + error);
    return 1;
  }
  BrowserPage::Attach();
  BrowserPage::LoadDataFolder(StartGame);
  BrowserPage::PrepareSounds(StartGame);
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}

namespace flickwell::app {
std::unique_ptr<Network> OwnNetwork() { return std::make_unique<BrowserNetwork>(); }
std::unique_ptr<VideoDecoders> OwnVideo() { return std::make_unique<BrowserVideo>(); }
// The browser build has no threads: background work runs at once, between frames.
std::unique_ptr<BackgroundWorkers> OwnWorkers() { return std::make_unique<InlineWorkers>(); }
}  // namespace flickwell::app
