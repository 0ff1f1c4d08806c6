#pragma once

#include <pthread.h>

#include <cstdint>

namespace flickwell::bench {

// What this process holds in memory now, in kilobytes (VmRSS); 0 if it cannot be read.
std::int64_t ResidentKilobytes();

// The CPU time that one thread has used so far, read from any thread.
class ThreadClock {
 public:
  explicit ThreadClock(pthread_t thread);
  double Microseconds() const;

 private:
  clockid_t clock = 0;
};

}  // namespace flickwell::bench
