/*
 * Reads the time from a clock that can be replaced per device, and splits it into local calendar
 * parts.
 */
#include "quiz/wall_clock.h"

#include <ctime>

#include "platform/scene.h"

namespace flickwell::quiz {

namespace {
DeviceLocal<std::function<int64_t()>> clockOfDevice;
}

int64_t WallClock::Now() {
  // With no current device the per-device slot is not read, and the system time serves.
  if (Device::CurrentOrNull() && *clockOfDevice) return (*clockOfDevice)();
  return static_cast<int64_t>(std::time(nullptr));
}

LocalTime WallClock::Local(int64_t seconds) {
  const std::time_t moment = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&moment, &parts);
  // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void WallClock::Set(std::function<int64_t()> clock) { *clockOfDevice = std::move(clock); }

}  // namespace flickwell::quiz
