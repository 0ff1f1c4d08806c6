/*
 * Plays a run of games, carrom or race, through one loop that knows the tables only by their
 * common base. Each pass derives a seed, builds a table from it, has the room meet and play, and
 * folds the outcome into the totals. A flag set by the signal handlers is read between games, so a
 * stop never cuts a game in half. The totals then become one line of JSON.
 */
#include "soak_run.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/carrom_table.h"
#include "support/race_table.h"
#include "support/soak_faults.h"

namespace flickwell::soak {

namespace {
// A signal handler may write this type, and volatile makes the loop read it afresh on each check.
volatile std::sig_atomic_t stopAsked = 0;
// The loop tests for remainder 1, so seeds 1, 5 and 9 qualify; as a run's seeds are consecutive,
// that is one game in four.
constexpr std::uint64_t kArabicEvery = 4;  // exploring seeds

std::unique_ptr<support::RoomTable> TableOf(SoakGame game, support::TableSetup setup) {
  if (game == SoakGame::Race) return std::make_unique<support::RaceTable>(std::move(setup));
  return std::make_unique<support::CarromTable>(std::move(setup));
}

// What was played, for the line of a game.
std::string Played(SoakGame game, const support::TableOutcome& outcome) {
  if (game == SoakGame::Carrom) return std::to_string(outcome.shots) + " shots";
  return std::to_string(outcome.rolls) + " rolls, " + std::to_string(outcome.moves) + " moves, " +
         std::to_string(outcome.captures) + " captures";
}
}  // namespace

SoakTotals RunSoak(const SoakOptions& options) {
  SoakTotals totals;
  const std::clock_t started = std::clock();
  int kept = 0;
  for (int index = 0; index < options.matches && !StopAsked(); ++index) {
    const std::uint64_t seed = MatchSeed(options.seed, index);
    support::TableSetup setup;
    setup.players = options.players;
    setup.seed = seed;
    setup.campaignsDocument = options.campaigns;
    // The faults follow from the seed and the player count, so changing either gives a different
    // game.
    if (options.faults) setup.faults = support::SoakFaults(seed, options.players);
    setup.explore = options.explore;
    // Every fourth exploring game is played in Arabic, the language that is laid out right to left.
    if (options.explore && seed % kArabicEvery == 1) setup.language = "ar";
    const auto table = TableOf(options.game, setup);
    support::TableOutcome outcome;
    // When the room doesn't meet, nothing is played: one breach and one stall stand in for the
    // outcome, which also ends an exploring run.
    if (table->Meet())
      outcome = table->PlayMatch();
    else
      outcome.notes = table->Notes(), outcome.breaches = 1, outcome.stalls = 1;
    totals.matches += 1;
    totals.finished += outcome.finished ? 1 : 0;
    totals.Add(outcome);
    totals.simulatedSeconds += outcome.simulatedSeconds;
    if (outcome.breaches > 0 || !outcome.finished) totals.breaches.emplace_back(seed, outcome.notes);
    // Numbering continues over the whole run rather than restarting with each game, so later
    // reports don't replace earlier ones.
    if (!options.keepFolder.empty())
      for (const std::string& report : outcome.reports)
        std::ofstream(std::filesystem::path(options.keepFolder) / (std::to_string(++kept) + ".json")) << report;
    // The fault column shows -1 when faults are off.
    if (options.verbose)
      std::fprintf(stderr, "%s %d (seed %llu, fault %d): %s, %s, %.0f s%s\n",
                   options.game == SoakGame::Race ? "race" : "match", index + 1, static_cast<unsigned long long>(seed),
                   options.faults ? static_cast<int>(support::SoakFaultOf(seed)) : -1,
                   outcome.finished ? "finished" : "not finished", Played(options.game, outcome).c_str(),
                   outcome.simulatedSeconds, outcome.breaches ? ", with breaches" : "");
    // Told at once, so that a run cut short still names its breaches.
    if (options.verbose && (outcome.breaches > 0 || !outcome.finished))
      for (const std::string& note : outcome.notes) std::fprintf(stderr, "  %s\n", note.c_str());
    // An explored game stops the run at its first breach, to be replayed by its seed.
    if (options.explore && (outcome.breaches > 0 || !outcome.finished)) break;
  }
  // std::clock measures processor time, not elapsed time, so this figure is separate from the
  // simulated seconds.
  totals.cpuSeconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  return totals;
}

bool StopAsked() { return stopAsked != 0; }

// The handlers do no more than set the flag, since little else is allowed inside one; a second
// signal changes nothing.
void StopOnSignals() {
  std::signal(SIGINT, [](int) { stopAsked = 1; });
  std::signal(SIGTERM, [](int) { stopAsked = 1; });
}

// Game 0 gets the run's own seed, which is what lets a single game be replayed by its seed. A run
// seed of 100 gives game 3 seed 103, and the unsigned sum wraps at the top of its range.
std::uint64_t MatchSeed(std::uint64_t runSeed, int index) { return runSeed + static_cast<std::uint64_t>(index); }

// snprintf cuts the text at the buffer's size, so fields added here must leave the line within 511
// characters or the closing brace is lost. The arguments have to stay in the order of the keys.
std::string TotalsJson(const SoakTotals& totals) {
  char line[512];
  std::snprintf(line, sizeof line,
                "{\"matches\":%d,\"finished\":%d,\"stalls\":%d,\"desyncs\":%d,\"lost_reports\":%d,"
                "\"duplicate_reports\":%d,\"simulated_seconds\":%.1f,\"cpu_seconds\":%.2f}",
                totals.matches, totals.finished, totals.stalls, totals.desyncs, totals.lostReports,
                totals.duplicateReports, totals.simulatedSeconds, totals.cpuSeconds);
  return line;
}

}  // namespace flickwell::soak
