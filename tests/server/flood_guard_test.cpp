#include "server/flood_guard.h"

#include <gtest/gtest.h>

namespace flickwell::server {
namespace {

constexpr double kMatchRate = 60;  // a device's messages a second while its discs roll

// Admits `count` messages of `bytes` each at `rate` a second from `start` on; false at the first refusal.
bool Send(FloodGuard& guard, double start, int count, double rate, std::size_t bytes = 200) {
  for (int i = 0; i < count; ++i)
    if (!guard.Admit(bytes, start + i / rate)) return false;
  return true;
}

TEST(FloodGuard, ALinkThatStalledMayHandOverWhatItHeldButASteadyFloodIsCut) {
  const FloodLimits limits;
  // Twelve seconds of a match held back by a stalled link, then delivered in one go, then play goes on.
  FloodGuard stalled(limits, 0);
  ASSERT_TRUE(Send(stalled, 0, 120, kMatchRate));
  EXPECT_TRUE(Send(stalled, 14, static_cast<int>(12 * kMatchRate), 1e9)) << "the held messages arrive at once";
  EXPECT_TRUE(Send(stalled, 14, static_cast<int>(30 * kMatchRate), kMatchRate)) << "and the match goes on";

  // Three times the match's rate, kept up, is no stall: it runs out of budget within seconds.
  FloodGuard flooder(limits, 0);
  EXPECT_FALSE(Send(flooder, 0, static_cast<int>(20 * 3 * kMatchRate), 3 * kMatchRate));
}

}  // namespace
}  // namespace flickwell::server
