#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/messages.h"

namespace flickwell::server {

// Numbered by the host; never reused while the process runs.
using ConnectionId = std::uint64_t;

// One encoded message, shared by every member it goes to.
using SharedMessage = std::shared_ptr<const std::string>;

// The message encoded once, to be sent to any number of members.
SharedMessage Share(const protocol::Message& message);

// Where the services' logic puts what it has to say. The host (or a test) turns it into sockets.
class ServiceOutput {
 public:
  virtual ~ServiceOutput() = default;
  virtual void Send(ConnectionId connection, const SharedMessage& message) = 0;
  // The service has already forgotten the connection. What was sent before is still delivered, then
  // the connection closes; the host does not report it back as closed.
  virtual void Close(ConnectionId connection, const std::string& reason) = 0;
  // What has been sent to the connection and not yet taken by its peer, in bytes: a service that has
  // much to tell holds back while a peer reads slowly.
  virtual std::size_t Queued(ConnectionId /*connection*/) const { return 0; }
};

}  // namespace flickwell::server
