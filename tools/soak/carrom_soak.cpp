// The carrom game of the soak: rooms of simulated devices with bots, from registration to the report.
#include "carrom_soak.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "support/carrom_table.h"
#include "support/soak_faults.h"

namespace flickwell::soak {

// Each pass builds a fresh table from a seed of its own, so no state but the totals and the report
// counter carries from one match to the next. A stop request is looked at between matches, never
// inside one.
SoakTotals RunCarromSoak(const SoakOptions& options) {
  SoakTotals totals;
  const std::clock_t started = std::clock();
  int kept = 0;
  for (int index = 0; index < options.matches && !StopAsked(); ++index) {
    const std::uint64_t seed = MatchSeed(options.seed, index);
    support::TableSetup setup;
    setup.players = options.players;
    setup.seed = seed;
    setup.campaignsDocument = options.campaigns;
    if (options.faults) setup.faults = support::SoakFaults(seed, options.players);
    support::CarromTable table(setup);
    support::TableOutcome outcome;
    // A match is played only once the room has met. Otherwise the outcome is filled by hand as one
    // breach and one stall, which puts the seed and the table's notes on the breach list.
    if (table.Meet())
      outcome = table.PlayMatch();
    else
      outcome.notes = table.Notes(), outcome.breaches = 1, outcome.stalls = 1;
    totals.matches += 1;
    totals.finished += outcome.finished ? 1 : 0;
    totals.stalls += outcome.stalls;
    totals.desyncs += outcome.desyncs;
    totals.lostReports += outcome.lostReports;
    totals.duplicateReports += outcome.duplicateReports;
    totals.simulatedSeconds += outcome.simulatedSeconds;
    // An unfinished match is listed even when it counted no breach.
    if (outcome.breaches > 0 || !outcome.finished) totals.breaches.emplace_back(seed, outcome.notes);
    // The counter runs across matches: if the first leaves 2 reports, the second starts at 3.json.
    // A file already there under that name is overwritten.
    if (!options.keepFolder.empty())
      for (const std::string& report : outcome.reports)
        std::ofstream(std::filesystem::path(options.keepFolder) / (std::to_string(++kept) + ".json")) << report;
    if (options.verbose)
      std::fprintf(stderr, "match %d (seed %llu): %s, %d shots, %.0f s%s\n", index + 1,
                   static_cast<unsigned long long>(seed), outcome.finished ? "finished" : "not finished", outcome.shots,
                   outcome.simulatedSeconds, outcome.breaches ? ", with breaches" : "");
    // Told at once, so that a run cut short still names its breaches.
    if (options.verbose && (outcome.breaches > 0 || !outcome.finished))
      for (const std::string& note : outcome.notes) std::fprintf(stderr, "  %s\n", note.c_str());
  }
  totals.cpuSeconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  return totals;
}

}  // namespace flickwell::soak
