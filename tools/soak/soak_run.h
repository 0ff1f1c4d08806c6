#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Many seeded matches of simulated devices with bots at them, each checked as it goes: what every game
// of the soak takes and gives back.
namespace flickwell::soak {

struct SoakOptions {
  int players = 2;
  int matches = 1;
  std::uint64_t seed = 1;
  bool faults = false;     // link delays, frame rates, and one more fault a match (see SoakFault)
  std::string campaigns;   // the campaigns document's text; empty: none
  std::string keepFolder;  // each report the server got goes to <folder>/<n>.json
  bool verbose = false;    // a line per match on the error stream
};

struct SoakTotals {
  int matches = 0;
  int finished = 0;
  int stalls = 0;
  int desyncs = 0;
  int lostReports = 0;
  int duplicateReports = 0;
  double simulatedSeconds = 0;
  double cpuSeconds = 0;
  // The seed of each match with a breach, and what it was.
  std::vector<std::pair<std::uint64_t, std::vector<std::string>>> breaches;
};

// Set once the run is asked to stop (SIGINT or SIGTERM): the match under way is the last, and the
// summary covers the matches played.
bool StopAsked();
void StopOnSignals();

// The seed of match `index` of a run.
std::uint64_t MatchSeed(std::uint64_t runSeed, int index);

// The summary, one line of JSON.
std::string TotalsJson(const SoakTotals& totals);

}  // namespace flickwell::soak
