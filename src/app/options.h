#pragma once

#include <string>

namespace CLI {
class App;
}

namespace flickwell::app {

// What the game is started with.
struct Options {
  std::string server;
  std::string api;
  std::string dataFolder;
  std::string size = "390x844";
  int width = 390, height = 844;
  bool headless = false;
  bool race = false;  // the waiting room starts the dice race
  double quitAfter = 0;
  bool standaloneRegistration = false;  // open the stand-alone registration screen's mode choice
  bool developerBench = false;          // open the developers' scene of small components and test entries
  std::string resourcesFolder;
};

void AddOptions(CLI::App& cli, Options& options);
// Checks what the options say together and fills in the defaults; prints one line and gives false
// for anything it can't use.
bool FinishOptions(Options& options, const char* program);
// The data folder exists and can be written to.
bool PrepareDataFolder(const std::string& folder, std::string* error);

}  // namespace flickwell::app
