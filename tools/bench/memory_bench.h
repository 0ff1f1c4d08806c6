#pragma once

#include <cstdint>
#include <string>

namespace flickwell::bench {

struct MemoryBenchOptions {
  int matches = 20;
  std::uint64_t seed = 1;
};

// Two headless devices, the real game on the headless back ends, play one match after another in the same
// room of the same process, going back to the lobby between them; after each match the process's resident
// memory is written as a line of JSON. Both devices and the server live in the process, so each device
// alone holds less. Returns the exit status.
int RunMemoryBench(const MemoryBenchOptions& options);

}  // namespace flickwell::bench
