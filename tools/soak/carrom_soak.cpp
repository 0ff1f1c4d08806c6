// The carrom game of the soak: rooms of simulated devices with bots, from registration to the report.
#include "carrom_soak.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "support/carrom_table.h"

namespace flickwell::soak {

namespace {
constexpr double kMostDelaySeconds = 0.3;
// Of the matches with faults, the shares in which someone leaves, and how.
enum class Leave { Nobody, ShooterDuringPlay, WatcherDuringPlay, AtTheFirstFinish, OfflineAtTheFirstFinish };

Leave LeaveOf(std::uint64_t seed, int players) {
  switch (seed % 8) {
    case 1:
      return Leave::ShooterDuringPlay;
    case 3:
      return players > 2 ? Leave::WatcherDuringPlay : Leave::Nobody;
    case 5:
      return Leave::AtTheFirstFinish;
    case 7:
      return Leave::OfflineAtTheFirstFinish;
    default:
      return Leave::Nobody;
  }
}

support::TableFaults FaultsOf(std::uint64_t seed, int players) {
  support::TableFaults faults;
  faults.delays = {.minSeconds = 0, .maxSeconds = kMostDelaySeconds};
  // Whole seconds into the match, past the first turns.
  const double when = 40 + static_cast<double>(seed % 97);
  switch (LeaveOf(seed, players)) {
    case Leave::Nobody:
      break;
    case Leave::ShooterDuringPlay:
      faults.leaver = static_cast<int>(seed / 8 % 2);
      faults.leaveAfterSeconds = when;
      break;
    case Leave::WatcherDuringPlay:
      faults.leaver = 2 + static_cast<int>(seed / 8 % static_cast<std::uint64_t>(players - 2));
      faults.leaveAfterSeconds = when;
      break;
    case Leave::OfflineAtTheFirstFinish:
      faults.losesNetwork = true;
      [[fallthrough]];
    case Leave::AtTheFirstFinish:
      // Someone leaves as the first game ends, before the last record is in: the finisher itself, the one
      // still to finish, or a watcher. Player 1 is the master device, so some of these take the master away.
      faults.leaver = static_cast<int>(seed / 8 % static_cast<std::uint64_t>(players));
      faults.leaveAfterFinish = true;
      break;
  }
  return faults;
}
}  // namespace

SoakTotals RunCarromSoak(const SoakOptions& options) {
  SoakTotals totals;
  const std::clock_t started = std::clock();
  int kept = 0;
  for (int index = 0; index < options.matches; ++index) {
    const std::uint64_t seed = MatchSeed(options.seed, index);
    support::TableSetup setup;
    setup.players = options.players;
    setup.seed = seed;
    setup.campaignsDocument = options.campaigns;
    if (options.faults) setup.faults = FaultsOf(seed, options.players);
    support::CarromTable table(setup);
    support::TableOutcome outcome;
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
    if (outcome.breaches > 0 || !outcome.finished) totals.breaches.emplace_back(seed, outcome.notes);
    if (!options.keepFolder.empty())
      for (const std::string& report : outcome.reports)
        std::ofstream(std::filesystem::path(options.keepFolder) / (std::to_string(++kept) + ".json")) << report;
    if (options.verbose)
      std::fprintf(stderr, "match %d (seed %llu): %s, %d shots, %.0f s%s\n", index + 1,
                   static_cast<unsigned long long>(seed), outcome.finished ? "finished" : "not finished", outcome.shots,
                   outcome.simulatedSeconds, outcome.breaches ? ", with breaches" : "");
  }
  totals.cpuSeconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  return totals;
}

}  // namespace flickwell::soak
