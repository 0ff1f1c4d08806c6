#pragma once

#include <cstddef>

namespace flickwell::server {

struct FloodLimits {
  double messagesPerSecond = 120;
  // A phone's link can stall for seconds and then hand over all it held at once: the burst covers 15 s
  // of a match's steady 60 messages a second.
  double burstMessages = 900;
  double bytesPerSecond = 512 * 1024;
  double burstBytes = 1024 * 1024;
};

// Two token buckets, one of messages and one of bytes, that refill with time. A connection that
// empties either has sent more than any game needs.
class FloodGuard {
 public:
  FloodGuard(const FloodLimits& limits, double now);
  // False once the sender is over its budget.
  bool Admit(std::size_t bytes, double now);
  // Counts bytes that a request made the server send, so that a small request cannot ask for much
  // again and again (the whole room list, say).
  void Charge(std::size_t bytes) { this->bytes -= static_cast<double>(bytes); }

 private:
  const FloodLimits* limits;
  double messages;
  double bytes;
  double last;
};

}  // namespace flickwell::server
