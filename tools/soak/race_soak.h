#pragma once

#include "soak_run.h"

namespace flickwell::soak {

// Seeded races of 2 to 4 players between simulated devices started with the race wiring, with racers
// at every one, each checked as it goes. `--faults` delays every link and has a player leave mid-race in
// a quarter of the races.
SoakTotals RunRaceSoak(const SoakOptions& options);

}  // namespace flickwell::soak
