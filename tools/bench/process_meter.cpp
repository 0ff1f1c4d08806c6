/*
 * Reads this process's memory and its threads' CPU time from Linux: resident size from /proc, a
 * thread's total from its CPU clock, the kernel's part from its stat file. Both ThreadClock
 * readings are running totals, so a caller subtracts an earlier one from a later one.
 */
#include "process_meter.h"

#include <unistd.h>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace flickwell::bench {

std::int64_t ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // A line such as "VmRSS:   5120 kB" gives 5120: stoll skips the blanks and stops at the unit.
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  return 0;
}

ThreadClock::ThreadClock(pthread_t thread, pid_t task) : task(task) {
  if (pthread_getcpuclockid(thread, &clock) != 0) throw std::runtime_error("cannot read a thread's CPU clock");
}

double ThreadClock::Microseconds() const {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

}  // namespace flickwell::bench

namespace flickwell::bench {

double ThreadClock::KernelMicroseconds() const {
  std::ifstream stat("/proc/self/task/" + std::to_string(task) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold spaces; the fields after it are plain numbers.
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  // Skips the parenthesis and the blank after it, so reading starts at field 3.
  std::istringstream fields(text.substr(nameEnd + 2));
  std::string field;
  // After the name: state is field 3, stime is field 15.
  for (int index = 3; index < 15 && fields >> field; ++index) {
  }
  double ticks = 0;
  fields >> ticks;
  // At 100 ticks a second, 7 ticks give 70000 microseconds.
  return ticks * 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace flickwell::bench
