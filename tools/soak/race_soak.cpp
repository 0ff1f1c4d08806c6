/*
 * Plays a run of seeded races one after another and adds their outcomes up. For each index a seed
 * is derived, turned into a setup, and given to a new table that must meet before it races. The
 * setup depends on nothing but the options and the seed, so the same pair describes the same race
 * again.
 */
#include "race_soak.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "support/race_table.h"

namespace flickwell::soak {

namespace {
constexpr double kMostDelaySeconds = 0.3;
constexpr std::uint64_t kLeaversEvery = 4;  // seeds

// Without faults the delays and the leaver keep the setup's defaults.
support::RaceSetup SetupOf(const SoakOptions& options, std::uint64_t seed) {
  support::RaceSetup setup;
  setup.players = options.players;
  setup.seed = seed;
  if (!options.faults) return setup;
  setup.delays = {.minSeconds = 0, .maxSeconds = kMostDelaySeconds};
  // Any player, the master device too, some whole seconds into the race.
  if (seed % kLeaversEvery == 1) {
    // The seed is divided first because every seed here leaves remainder 1 by 4; taken directly
    // modulo 2 or 4 players it would always pick player 1. Seed 13 with 4 players gives 13 / 4 =
    // 3, so player 3 leaves after 20 + 13 = 33 seconds.
    setup.leaver = static_cast<int>(seed / kLeaversEvery % static_cast<std::uint64_t>(options.players));
    // Ranges from 20 to 80 seconds.
    setup.leaveAfterSeconds = 20 + static_cast<double>(seed % 61);
  }
  return setup;
}
}  // namespace

SoakTotals RunRaceSoak(const SoakOptions& options) {
  SoakTotals totals;
  const std::clock_t started = std::clock();
  int kept = 0;
  for (int index = 0; index < options.matches && !StopAsked(); ++index) {
    const std::uint64_t seed = MatchSeed(options.seed, index);
    const support::RaceSetup setup = SetupOf(options, seed);
    support::RaceTable table(setup);
    support::RaceOutcome outcome;
    // A room that fails to meet counts as one breach and one stall, and its notes explain why.
    if (table.Meet())
      outcome = table.PlayRace();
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
      std::fprintf(stderr, "race %d (seed %llu): %s, %d rolls, %d moves, %d captures, %.0f s%s%s\n", index + 1,
                   static_cast<unsigned long long>(seed), outcome.finished ? "finished" : "not finished", outcome.rolls,
                   outcome.moves, outcome.captures, outcome.simulatedSeconds,
                   setup.leaver >= 0 ? ", a player left" : "", outcome.breaches ? ", with breaches" : "");
  }
  totals.cpuSeconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  return totals;
}

}  // namespace flickwell::soak
