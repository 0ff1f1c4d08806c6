/*
 * Refills both budgets for the time since the last call, up to their bursts, then takes the
 * message's cost from them.
 */
#include "server/flood_guard.h"

#include <algorithm>

namespace flickwell::server {

FloodGuard::FloodGuard(const FloodLimits& limits, double now)
    : limits(&limits), messages(limits.burstMessages), bytes(limits.burstBytes), last(now) {}

bool FloodGuard::Admit(std::size_t size, double now) {
  const double elapsed = std::max(0.0, now - last);
  last = std::max(last, now);
  messages = std::min(limits->burstMessages, messages + elapsed * limits->messagesPerSecond);
  bytes = std::min(limits->burstBytes, bytes + elapsed * limits->bytesPerSecond);
  messages -= 1;
  bytes -= static_cast<double>(size);
  // A budget may fall below zero; later refills pay that off first.
  return messages >= 0 && bytes >= 0;
}

}  // namespace flickwell::server
