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

struct ChurnOptions {
  int rooms = 10000;
  int batch = 500;  // rooms open at once
  int clientThreads = 4;
};

// Opens and closes two-player rooms on the real server host, a batch at a time, and prints its
// resident memory after each batch; the last line is the JSON record.
int RunChurnBench(const ChurnOptions& options);

}  // namespace flickwell::bench
