#include "soak_run.h"

#include <csignal>
#include <cstdio>

namespace flickwell::soak {

namespace {
volatile std::sig_atomic_t stopAsked = 0;
}

bool StopAsked() { return stopAsked != 0; }

void StopOnSignals() {
  std::signal(SIGINT, [](int) { stopAsked = 1; });
  std::signal(SIGTERM, [](int) { stopAsked = 1; });
}

std::uint64_t MatchSeed(std::uint64_t runSeed, int index) { return runSeed + static_cast<std::uint64_t>(index); }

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
