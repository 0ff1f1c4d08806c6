#pragma once

#include <cstdint>
#include <functional>

namespace flickwell::quiz {

// A moment of the calendar in the device's local time.
struct LocalTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;   // 0 to 23
  int minute = 0;
  int second = 0;
};

// The current device's wall clock, in whole seconds since 1970: the real one, unless a test or the soak,
// whose matches run under a virtual clock, gives another. Match lengths, report dates and the names of
// stored reports come from it.
class WallClock {
 public:
  static int64_t Now();
  static LocalTime Local(int64_t seconds);
  static LocalTime LocalNow() { return Local(Now()); }
  // An empty function puts the real clock back.
  static void Set(std::function<int64_t()> clock);
};

}  // namespace flickwell::quiz
