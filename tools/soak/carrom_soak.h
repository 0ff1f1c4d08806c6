#pragma once

#include "soak_run.h"

namespace flickwell::soak {

// Carrom matches with their quiz, each in a room of `options.players` devices; ids above 2 watch.
SoakTotals RunCarromSoak(const SoakOptions& options);

}  // namespace flickwell::soak
