#pragma once

#include <cstdint>
#include <memory>

namespace flickwell::bench {

// The least a relay can do, to measure the room server against: one thread, epoll, and frames of a
// two-byte little-endian length and that many bytes. A connection's first frame is its room number
// (four bytes); once both members are in, each gets an empty frame and from then on every frame one
// of them sends goes to the other, unread.
class BareRelay {
 public:
  BareRelay();  // binds a free loopback port; throws std::runtime_error
  ~BareRelay();

  std::uint16_t Port() const;
  // Serves until Stop.
  void Run();
  // May be called from any thread.
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace flickwell::bench
