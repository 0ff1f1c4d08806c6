#pragma once

#include <string_view>

#include "server/service_output.h"

namespace flickwell::server {

// One of the services behind the WebSocket port: the host opens, feeds and closes connections on it
// and ticks it a few times a second. Nothing here knows a socket.
class ConnectionService {
 public:
  virtual ~ConnectionService() = default;
  // `address` is where the peer connects from (its IP address), for the limits per address.
  virtual void Open(ConnectionId connection, double now, std::string_view address) = 0;
  virtual void Receive(ConnectionId connection, std::string_view message, double now) = 0;
  // The peer went away, or the host dropped it.
  virtual void Closed(ConnectionId connection, double now) = 0;
  virtual void Tick(double now) = 0;
};

}  // namespace flickwell::server
