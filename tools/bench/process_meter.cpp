#include "process_meter.h"

#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>

namespace flickwell::bench {

std::int64_t ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  return 0;
}

ThreadClock::ThreadClock(pthread_t thread) {
  if (pthread_getcpuclockid(thread, &clock) != 0) throw std::runtime_error("cannot read a thread's CPU clock");
}

double ThreadClock::Microseconds() const {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

}  // namespace flickwell::bench
