#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <cstdint>

namespace flickwell::bench {

// What this process holds in memory now, in kilobytes (VmRSS); 0 if it cannot be read.
std::int64_t ResidentKilobytes();

// The CPU time that one thread has used so far, read from any thread.
class ThreadClock {
 public:
  // `task` is the thread's kernel id (gettid), for the split below.
  ThreadClock(pthread_t thread, pid_t task);
  double Microseconds() const;
  // The part of it spent in the kernel, in whole clock ticks, from /proc/self/task; 0 if unknown.
  double KernelMicroseconds() const;

 private:
  clockid_t clock = 0;
  pid_t task = 0;
};

}  // namespace flickwell::bench
