#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/room_table.h"

// Many seeded matches or races of simulated devices with bots at them, each checked as it goes.
namespace flickwell::soak {

enum class SoakGame { Carrom, Race };

struct SoakOptions {
  SoakGame game = SoakGame::Carrom;
  int players = 2;
  int matches = 1;
  std::uint64_t seed = 1;
  bool faults = false;     // link delays, frame rates, and one more fault a game (see SoakFault)
  std::string campaigns;   // the campaigns document's text; empty: none
  std::string keepFolder;  // each report the server got goes to <folder>/<n>.json
  bool verbose = false;    // a line per game on the error stream
  bool explore = false;    // the bots explore beside their play, and a breach ends the run
};

struct SoakTotals : support::BreachCounts {
  int matches = 0;
  int finished = 0;
  double simulatedSeconds = 0;
  double cpuSeconds = 0;
  // The seed of each game with a breach, and what it was.
  std::vector<std::pair<std::uint64_t, std::vector<std::string>>> breaches;
};

// Plays the run's games one after another, each in a room of `options.players` devices: carrom matches,
// whose players past the second watch, or races of 2 to 4.
SoakTotals RunSoak(const SoakOptions& options);

// Set once the run is asked to stop (SIGINT or SIGTERM): the game under way is the last, and the
// summary covers the games played.
bool StopAsked();
void StopOnSignals();

// The seed of game `index` of a run.
std::uint64_t MatchSeed(std::uint64_t runSeed, int index);

// The summary, one line of JSON.
std::string TotalsJson(const SoakTotals& totals);

}  // namespace flickwell::soak
