#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace flickwell::inline platform {

// A connection that carries whole binary messages in order. Destroying it sends what is queued, then closes it.
class Socket {
 public:
  enum class State { Connecting, Open, Closed };

  virtual ~Socket() = default;
  virtual State GetState() const = 0;
  virtual std::string CloseReason() const = 0;

  // Queued while connecting, dropped once closed.
  virtual void Send(BytesView message) = 0;
  // Messages that arrived before a close can still be taken after it.
  virtual std::optional<Bytes> Receive() = 0;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  Bytes body;
  // The largest reply body taken, counted after any unpacking: a larger one fails the transfer with an
  // empty body. The desktop's transfer ends as the reply passes it; the browser, which holds a reply
  // while it comes, refuses it once it has come.
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
  static constexpr std::size_t kDefaultMaxBodyBytes = 16 * 1024 * 1024;
};

// The error of a transfer whose reply was larger than its request allowed.
inline std::string ReplyTooLarge(std::size_t maxBodyBytes) {
  return "the reply is larger than the " + std::to_string(maxBodyBytes) + " bytes allowed";
}

struct HttpResponse {
  int status = 0;     // 0 when no reply came
  std::string error;  // empty exactly when a whole reply came with a status below 400
  Bytes body;
};

// One request under way. It always ends, by a time-out if need be. Destroying it aborts it.
class HttpTransfer {
 public:
  virtual ~HttpTransfer() = default;
  virtual float UploadProgress() const = 0;  // 0 to 1
  // Null until the request has ended.
  virtual HttpResponse* Response() = 0;
};

// What a back end offers of the network. Nothing here blocks; things move only inside Poll().
class Network {
 public:
  virtual ~Network() = default;
  virtual void Poll() = 0;
  virtual bool IsReachable() const = 0;
  // A link that can't be used gives a closed socket or a failed transfer, never null.
  virtual std::unique_ptr<Socket> OpenSocket(const std::string& url) = 0;
  virtual std::unique_ptr<HttpTransfer> StartHttp(HttpRequest request) = 0;
};

}  // namespace flickwell::inline platform
