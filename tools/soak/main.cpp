// flickwell-soak: plays many seeded matches between simulated devices, bots at every one of them, from
// registration to the match report, and checks each as it goes.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "soak_run.h"

using namespace flickwell;

// Exit status 2 means the command line or its files were refused before any game, 1 that some game
// is on the breach list, and 0 that none is.
int main(int argc, char** argv) {
  std::string game = "carrom", campaignsFile, keep;
  soak::SoakOptions options;
  unsigned long long seed = 1;
  CLI::App cli{"Plays seeded matches between simulated devices with bots at them, and checks every one."};
  cli.add_option("--game", game, "carrom or race")->capture_default_str();
  cli.add_option("--players", options.players, "players in each room, 2 to 45")->capture_default_str();
  cli.add_option("--matches", options.matches, "how many matches")->capture_default_str();
  cli.add_option("--seed", seed, "the first match's seed; the others follow it")->capture_default_str();
  cli.add_flag("--faults", options.faults,
               "delays of up to 300 ms, each device at its own frame rate, and one fault a match: players who "
               "leave, stalled links, broken connections, a server restart, a failing web API, a full disk");
  cli.add_flag("--explore", options.explore,
               "the bots also do what people do: any control pressed, double taps, drags anywhere, awkward texts "
               "typed, panels opened, pages sent to the background, a leave or a restart now and then; the first "
               "breach ends the run");
  cli.add_option("--campaigns", campaignsFile, "a campaigns document for the server to publish");
  cli.add_option("--keep", keep, "a folder for each report the server got, as <n>.json");
  cli.add_flag("--verbose", options.verbose, "a line per match");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // CLI11 also throws for --help, with exit code 0; its own exit then prints the help text. Real
    // parse errors are reported here instead, so that they end in 2 and can't be taken for the 1
    // of a breach.
    if (failure.get_exit_code() == 0) return cli.exit(failure);
    std::fprintf(stderr, "flickwell-soak: %s (see --help)\n", failure.what());
    return 2;
  }
  if (game != "carrom" && game != "race") {
    std::fprintf(stderr, "flickwell-soak: --game takes carrom or race, not %s\n", game.c_str());
    return 2;
  }
  if (options.players < 2 || options.players > 45) {
    std::fprintf(stderr, "flickwell-soak: --players takes 2 to 45\n");
    return 2;
  }
  // Comes after the general range check, so a race of 5 is refused here while a race of 50 has
  // already been turned away above.
  if (game == "race" && options.players > 4) {
    std::fprintf(stderr, "flickwell-soak: a race takes 2 to 4 players\n");
    return 2;
  }
  if (options.matches < 1) {
    std::fprintf(stderr, "flickwell-soak: --matches takes 1 or more\n");
    return 2;
  }
  options.seed = seed;
  // The text itself goes into the options, not the path, so the file is read once, before the
  // first game.
  if (!campaignsFile.empty()) {
    std::ifstream in(campaignsFile);
    if (!in) {
      std::fprintf(stderr, "flickwell-soak: the campaigns document %s can't be read\n", campaignsFile.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    options.campaigns = text.str();
  }
  if (!keep.empty()) {
    // The error_code overload reports failure without throwing. A folder that already exists is no
    // error, so one can be used again.
    std::error_code error;
    std::filesystem::create_directories(keep, error);
    if (error) {
      std::fprintf(stderr, "flickwell-soak: the folder %s can't be made: %s\n", keep.c_str(), error.message().c_str());
      return 2;
    }
    options.keepFolder = keep;
  }

  // Installed before the run starts, so that an interrupt lets the current game end and the
  // summary below still gets printed.
  soak::StopOnSignals();
  // Only the two accepted names get this far, so whatever isn't race is carrom.
  options.game = game == "race" ? soak::SoakGame::Race : soak::SoakGame::Carrom;
  const soak::SoakTotals totals = soak::RunSoak(options);
  // The printed command works because a run's first game takes the run's seed unchanged. The game,
  // players, faults and explore options shape the table too, so a replay has to repeat them as
  // well.
  for (const auto& [breachSeed, notes] : totals.breaches) {
    std::fprintf(stderr, "breach in the match of seed %llu; replay it with --seed %llu --matches 1\n",
                 static_cast<unsigned long long>(breachSeed), static_cast<unsigned long long>(breachSeed));
    for (const std::string& note : notes) std::fprintf(stderr, "  %s\n", note.c_str());
  }
  // The summary goes to standard output while breaches and errors go to the error stream, so a
  // script can read the JSON alone.
  std::printf("%s\n", soak::TotalsJson(totals).c_str());
  return totals.breaches.empty() ? 0 : 1;
}
