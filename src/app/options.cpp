/*
 * Declares the command-line options, checks and completes their values, and makes the data folder
 * ready. AddOptions ties each option to a field of Options, which the parser fills later.
 * FinishOptions has to run after the parse and before the size, the data folder or the resources
 * folder is read, since it derives them. PrepareDataFolder then works on the finished folder name.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"

namespace flickwell::app {

namespace {
constexpr int kSmallestSide = 200;
constexpr int kLargestSide = 8192;

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// A variable that is set but empty counts as unset. With only HOME=/home/player the result is
// /home/player/.local/share/flickwell; with neither variable it is a folder relative to the
// working directory.
std::string DefaultDataFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/flickwell";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/flickwell";
  return "flickwell-data";
}
}  // namespace

// The parser keeps references to these fields, so `options` must live until the parse is done. A
// field whose option isn't given keeps its default.
void AddOptions(CLI::App& cli, Options& options) {
  cli.add_option("--server", options.server, "the game server, http:// or https://");
  cli.add_option("--api", options.api, "the web API, when it is not on the game server");
  cli.add_option("--data-dir", options.dataFolder, "where this player's settings, content and log are kept");
  cli.add_option("--size", options.size, "the window's size in points, WIDTHxHEIGHT")->capture_default_str();
  cli.add_flag("--headless", options.headless, "no window and no sound: real clock and network");
  cli.add_option("--quit-after", options.quitAfter, "quit after this many seconds");
  cli.add_flag("--race", options.race, "the waiting room starts the dice race, for 2 to 4 players");
  cli.add_flag("--standalone-registration", options.standaloneRegistration,
               "open the stand-alone registration screen (its stored mode picks the form or the image viewer)");
  cli.add_flag("--developer-bench", options.developerBench,
               "open the developers' scene of the board's small components and the test entries");
}

bool FinishOptions(Options& options, const char* program) {
  auto fail = [](const std::string& line) {
    std::fprintf(stderr, "flickwell: %s\n", line.c_str());
    return false;
  };
  int width = 0, height = 0;
  char x = 0, rest = 0;
  // Exactly three conversions must succeed; the last %c is there to catch leftovers. "390x844"
  // gives 3, "390" gives 1 and "390x844p" gives 4, so only the first passes.
  if (std::sscanf(options.size.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || (x != 'x' && x != 'X') ||
      width < kSmallestSide || height < kSmallestSide || width > kLargestSide || height > kLargestSide)
    return fail("--size takes WIDTHxHEIGHT, each from 200 to 8192, as in 390x844");
  options.width = width;
  options.height = height;
  if (!options.server.empty() && !IsWebAddress(options.server))
    return fail("--server takes an address that starts with http:// or https://");
  if (!options.api.empty() && !IsWebAddress(options.api))
    return fail("--api takes an address that starts with http:// or https://");
  if (options.quitAfter < 0) return fail("--quit-after takes a number of seconds, 0 or more");
  if (options.dataFolder.empty()) options.dataFolder = DefaultDataFolder();
  // The built-in resources lie beside the folder of the program.
  std::error_code error;
  // On Linux this link leads to the running binary, wherever it was started from. Where it can't
  // be resolved, the program's name as typed is taken relative to the working directory.
  auto executable = std::filesystem::canonical("/proc/self/exe", error);
  if (error) executable = std::filesystem::absolute(program, error);
  // Two steps up from the binary: /opt/game/bin/flickwell gives /opt/game/resources.
  options.resourcesFolder = (executable.parent_path().parent_path() / "resources").string();
  return true;
}

bool PrepareDataFolder(const std::string& folder, std::string* error) {
  // Collects the cause locally, so that callers may pass a null `error`.
  std::string reason;
  if (!CreateFolders(folder, &reason)) {
    if (error) *error = "the data folder " + folder + " can't be made: " + reason;
    return false;
  }
  // A folder that already exists may still be read-only, which creating it doesn't show; writing a
  // small file does.
  std::string probe = JoinPath(folder, ".writable");
  if (!WriteFile(probe, "ok", &reason)) {
    if (error) *error = "the data folder " + folder + " can't be written to: " + reason;
    return false;
  }
  DeleteFile(probe);
  return true;
}

}  // namespace flickwell::app
