#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace flickwell::support {

// A full disk for as long as it lives: no file may grow past nothing, so every write fails (with "File
// too large", where a real disk says "No space left on device"); reads and deletes still work. It holds
// for the whole process, so it is set only around what one device does.
class FullDisk {
 public:
  explicit FullDisk(bool full = true) : full(full) {
    if (!full) return;
    // The signal that such a write raises would end the process; ignored, the write fails instead.
    static const bool ignored = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit none = before;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() {
    if (full) setrlimit(RLIMIT_FSIZE, &before);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  bool full;
  rlimit before{};
};

}  // namespace flickwell::support
