#pragma once

namespace flickwell::bench {

struct RelayOptions {
  int rooms = 500;
  double seconds = 10;
  int clientThreads = 4;
};

// Runs the real server host and then the bare relay under the same traffic and prints what each
// cost; the last line is the JSON record. Returns the exit code: non-zero if anything was undelivered.
int RunRelayBench(const RelayOptions& options);

}  // namespace flickwell::bench
