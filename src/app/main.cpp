// flickwell: the game on a desktop computer, or without a window for bots and servers' tests.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/game_host.h"
#include "app/options.h"
#include "lobby/registration_mngr.h"
#include "platform/log.h"
#include "platform/native/file_log.h"
#include "platform/native/null_text_input.h"
#include "platform/resources.h"
#include "platform/sdl/desktop_back_end.h"
#include "scenes/developer_bench.h"

using namespace flickwell;

namespace {
// Spacing of the frames in a run without a window, about 16.7 ms.
constexpr double kHeadlessFrameSeconds = 1.0 / 60;

// Gives the process's exit code: 1 when the data folder or the window can't be set up, 0 once the
// loop ends by a quit request, a closed event pump or the time limit.
int Run(const app::Options& options) {
  std::string error;
  // The folder has to exist before the log is opened inside it, and without it nothing can be
  // kept, so a failure here ends the run.
  if (!app::PrepareDataFolder(options.dataFolder, &error)) {
    std::fprintf(stderr, "flickwell: %s\n", error.c_str());
    return 1;
  }
  // A log that can't be opened is only reported; the game goes on without the file.
  if (!InstallFileLog(options.dataFolder + "/flickwell.log", &error))
    std::fprintf(stderr, "flickwell: the log file can't be opened: %s\n", error.c_str());
  BuiltInResources::SetFolder(options.resourcesFolder);

  app::GameHostSetup setup;
  setup.dataFolder = options.dataFolder;
  setup.server = options.server;
  setup.api = options.api;
  setup.width = options.width;
  setup.height = options.height;
  setup.race = options.race;

  // These three locals stand before `game` because the setup carries plain pointers to them:
  // locals are destroyed in reverse order, so they outlive the game that uses them.
  std::unique_ptr<DesktopBackEnd> desktop;
  NullTextInput headlessText;
  InputQueue input;
  if (!options.headless) {
    DesktopSetup window;
    window.widthPoints = options.width;
    window.heightPoints = options.height;
    window.log = [](const std::string& line) { Log::Warning(line); };
    desktop = DesktopBackEnd::Create(window, &error);
    if (!desktop) {
      std::fprintf(stderr, "flickwell: %s\nflickwell: to run without a window, add --headless\n", error.c_str());
      return 1;
    }
    setup.renderer = &desktop->GetRenderer();
    setup.textInput = &desktop->TextInput();
    setup.sound = desktop->Sound();
    setup.microphone = desktop->Microphone();
  } else {
    // Renderer, sound and microphone stay null here, so the output size comes from the width and
    // height in the setup.
    setup.textInput = &headlessText;
  }
  setup.input = &input;

  app::GameHost game(setup);
  using Clock = std::chrono::steady_clock;
  // `started` stays put for the time limit, while `last` moves on each frame to give the step's
  // length.
  auto started = Clock::now(), last = started;
  bool modeChosen = false;
  bool benchOpened = false;
  while (!game.GetDevice().QuitRequested()) {
    // Events go into `input` before the frame that reads them. Without a window there is nothing
    // to pump, and the null test keeps the call from being made.
    if (desktop && !desktop->PumpEvents(input)) break;
    auto now = Clock::now();
    double seconds = std::chrono::duration<double>(now - last).count();
    last = now;
    game.Frame(seconds);
    if (options.standaloneRegistration && !modeChosen) {
      // After the first frame, once the start scene has woken.
      game.GetDevice().Run([] {
        if (lobby::RegistrationMngr* screen = lobby::RegistrationMngr::Instance.Get()) screen->SetupGameMode();
      });
      // Set whether or not a screen was found, so the choice is tried once and not again on later
      // frames.
      modeChosen = true;
    }
    if (options.developerBench && !benchOpened) {
      // The start scene's managers come along, as they would to the match.
      game.GetDevice().Run([] { Device::Current().LoadScene(scenes::kDeveloperBenchScene); });
      // Without this flag the scene would be loaded anew on every pass.
      benchOpened = true;
    }
    // 0 means no limit. The test comes after the frame, so even a tiny limit runs one frame.
    if (options.quitAfter > 0 && std::chrono::duration<double>(now - started).count() >= options.quitAfter) break;
    // The wake-up time counts from the frame's start: after 5 ms of work the thread sleeps about
    // 11.7 ms, and after 20 ms not at all.
    if (!desktop)
      std::this_thread::sleep_until(
          now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kHeadlessFrameSeconds)));
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  CLI::App cli{"Flickwell: carrom with a quiz question at every turn."};
  app::AddOptions(cli, options);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // CLI11 also reports --help by throwing, with exit code 0; `exit` then prints the help text.
    // Real usage errors end with 2, which sets them apart from the 1 of a failed run.
    if (failure.get_exit_code() == 0) return cli.exit(failure);
    std::fprintf(stderr, "flickwell: %s (see --help)\n", failure.what());
    return 2;
  }
  // It has printed its own line by the time it gives false.
  if (!app::FinishOptions(options, argv[0])) return 2;
  try {
    return Run(options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "flickwell: %s\n", failure.what());
    return 1;
  }
}
