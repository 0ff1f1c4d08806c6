#pragma once

namespace flickwell::bench {

struct VoiceBenchOptions {
  double seconds = 10;
  int port = 0;  // 0: any free port
};

// Two players in one room on a real server over the loopback: one speaks into a fed microphone, the
// other's mixer is read as a sound card would. Prints what was measured; returns the exit code.
int RunVoiceBench(const VoiceBenchOptions& options);

}  // namespace flickwell::bench
