#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace flickwell::bench {

// How the clients reach the relay under test.
enum class Wire {
  Rooms,  // the room protocol over WebSocket, as a game speaks it
  Bare,   // length-prefixed frames, for BareRelay
};

struct FleetSettings {
  Wire wire = Wire::Rooms;
  std::uint16_t port = 0;  // on loopback
  int rooms = 0;
  int threads = 2;
};

struct TrafficResult {
  std::uint64_t sent = 0;
  std::uint64_t delivered = 0;
  std::vector<float> latenciesMs;  // one per delivered message, send to arrival
  std::uint64_t lostConnections = 0;
  std::string firstProblem;
};

// Two clients for each room. In every room the first member sends a 160-byte call to the other
// 30 times a second while traffic runs; both keep the connection alive with pings as a game does.
class ClientFleet {
 public:
  explicit ClientFleet(FleetSettings settings);
  ~ClientFleet();  // closes every connection

  // Connects and pairs every room; an empty text once all stand in their rooms, else what failed.
  std::string Connect(double timeoutSeconds);
  // Sends for `seconds`, then waits for what is still on its way (up to `drainSeconds`).
  TrafficResult Traffic(double seconds, double drainSeconds);

  class Impl;

 private:
  std::unique_ptr<Impl> impl;
};

// The fixed size of the message that the sender of a room sends, on the wire, before framing.
constexpr std::size_t kCallBytes = 160;
constexpr double kCallsPerSecond = 30;

}  // namespace flickwell::bench
