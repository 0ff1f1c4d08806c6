#pragma once

#include <cstddef>
#include <limits>

#include "server/host/server_host.h"

namespace flickwell::bench {

// Every client of a bench connects from this machine's one address, in numbers that no school sends from
// one: the limits per address would turn them away, and the whole server's are the descriptors' own.
inline server::ServerLimits BenchLimits() {
  server::ServerLimits limits;
  limits.connections = std::numeric_limits<std::size_t>::max();
  limits.connectionsPerAddress = std::numeric_limits<std::size_t>::max();
  limits.roomsPerAddress = std::numeric_limits<std::size_t>::max();
  return limits;
}

}  // namespace flickwell::bench
