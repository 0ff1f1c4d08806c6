#pragma once

#include <cstdint>

#include "support/room_table.h"

namespace flickwell::support {

// Each seed with faults, in either game, has one kind of fault beside the steady delays of up to 300 ms and
// its devices' own frame rates, from 15 to 144 a second; the kinds take equal shares of the seeds.
enum class SoakFault {
  DelaysOnly,
  ShooterLeaves,   // one of the first two players (a match's shooters), the master device among them, at any moment
  MasterLeaves,    // the master device at any moment by its button, or a later player in bigger rooms
  LeavesAtFinish,  // someone, as the first game ends: by the button or by losing the network
  DelaySpikes,     // links stall for a second or more now and then
  ConnectionCut,   // a device's connections break; it says so and goes back to the lobby
  ServerRestart,   // the server's process dies and comes back
  ReportRefused,   // the web API refuses the report once or twice
  ReportStalled,   // it never answers the report, or answers into the void
  DiskFull,        // the master device's disk is full and its first post is refused
  Kinds
};

SoakFault SoakFaultOf(std::uint64_t seed);
// What goes wrong in the match of this seed.
TableFaults SoakFaults(std::uint64_t seed, int players);

}  // namespace flickwell::support
