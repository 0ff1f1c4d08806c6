/*
 * Turns a seed into the faults of one soak match. SoakFaultOf chooses the kind, and SoakFaults
 * draws the delays' companions, such as frame rates, moments and players, from a generator seeded
 * with the same number. Equal seeds and player counts thus give equal faults, so a match can be
 * played again.
 */
#include "support/soak_faults.h"

#include <iterator>
#include <random>

namespace flickwell::support {

namespace {
constexpr double kMostDelaySeconds = 0.3;
constexpr double kFrameRates[] = {15, 20, 30, 45, 60, 90, 120, 144};

}  // namespace

SoakFault SoakFaultOf(std::uint64_t seed) {
  // The added tenth shifts the cycle by one after every ten seeds: seed 9 gives 9 and seed 10
  // gives 11 before the remainder is taken.
  return static_cast<SoakFault>((seed + seed / 10) % static_cast<std::uint64_t>(SoakFault::Kinds));
}

TableFaults SoakFaults(std::uint64_t seed, int players) {
  TableFaults faults;
  faults.delays = {.minSeconds = 0, .maxSeconds = kMostDelaySeconds};
  // The order of the draws is part of the result: one more draw here changes everything drawn
  // after it for the same seed.
  std::mt19937_64 pick(seed * 0x9E3779B97F4A7C15ULL);
  auto uniform = [&](double low, double high) {
    // The top 53 bits fit a double exactly, and dividing by 2^53 brings them below 1. Half of that
    // range with bounds 2 and 200 gives 101.
    return low + static_cast<double>(pick() >> 11) * (1.0 / 9007199254740992.0) * (high - low);
  };
  for (int player = 0; player < players; ++player)
    faults.frameRates.push_back(kFrameRates[pick() % std::size(kFrameRates)]);
  // Any moment of a match: the first turns, the middle, or late.
  const double when = uniform(2, 200);
  // Needs at least one player, as the remainder is taken by their number.
  const int anyone = static_cast<int>(pick() % static_cast<std::uint64_t>(players));
  // Every fourth seed, the devices go back to the lobby afterwards, ready for another match.
  faults.backToLobby = pick() % 4 == 0;
  switch (SoakFaultOf(seed)) {
    case SoakFault::DelaysOnly:
    case SoakFault::Kinds:
      break;
    case SoakFault::ShooterLeaves:
      faults.leaver = static_cast<int>(pick() % 2);
      faults.leaveAfterSeconds = when;
      break;
    case SoakFault::MasterLeaves:
      // With four players this is 2 or 3 about half the time and otherwise 0; with two it is 0
      // without a draw.
      faults.leaver = players > 2 && pick() % 2 == 0 ? 2 + static_cast<int>(pick() % (players - 2)) : 0;
      faults.leaveAfterSeconds = when;
      break;
    case SoakFault::LeavesAtFinish:
      faults.leaver = anyone;
      faults.leaveAfterFinish = true;
      faults.losesNetwork = pick() % 2 == 0;
      break;
    case SoakFault::DelaySpikes:
      faults.delays.spikeShare = 0.01;
      faults.delays.spikeMinSeconds = 1;
      faults.delays.spikeMaxSeconds = 4;
      break;
    case SoakFault::ConnectionCut:
      faults.cutter = anyone;
      faults.cutAfterSeconds = when;
      // Replaces the one-in-four draw made above.
      faults.backToLobby = true;
      break;
    case SoakFault::ServerRestart:
      faults.restartAfterSeconds = when;
      faults.restartDownSeconds = uniform(0.5, 6);
      faults.backToLobby = true;
      break;
    case SoakFault::ReportRefused:
      faults.reportFault = WebFault::Refuse;
      faults.reportFaults = 1 + static_cast<int>(pick() % 2);
      break;
    case SoakFault::ReportStalled:
      faults.reportFault = pick() % 2 == 0 ? WebFault::Stall : WebFault::LoseReply;
      faults.reportFaults = 1;
      break;
    case SoakFault::DiskFull:
      // The full disk falls on device 0 within the first minute, together with one refused report.
      faults.fullDisk = 0;
      faults.fullDiskAfterSeconds = uniform(0, 60);
      faults.reportFault = WebFault::Refuse;
      faults.reportFaults = 1;
      break;
  }
  return faults;
}

}  // namespace flickwell::support
