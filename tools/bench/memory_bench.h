#pragma once

#include <cstdint>
#include <string>

namespace flickwell::bench {

struct MemoryBenchOptions {
  int matches = 20;
  std::uint64_t seed = 1;
  std::string campaigns;  // a campaigns document for the server to publish over the sample's media; empty: the sample
};

// Two headless devices, the real game on the headless back ends, play one match after another in the same
// room of the same process, going back to the lobby between them; after each match a line of JSON gives the
// process's resident memory, the heap bytes held for each device and for the rest, and the first device
// alone: the process after trimming, less the heap that the server, the bots and the other device hold.
// Returns the exit status.
int RunMemoryBench(const MemoryBenchOptions& options);

}  // namespace flickwell::bench
