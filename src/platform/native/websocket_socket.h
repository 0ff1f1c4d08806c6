#pragma once

#include <memory>
#include <string>

#include "platform/network.h"

namespace flickwell::inline platform {

// Opens ws:// and wss:// sockets for the desktop back end. A wss:// server must show a certificate
// that the system trusts, or one signed by the extra authority given (for hosting on a local network).
class WebSocketConnector {
 public:
  WebSocketConnector(const std::string& trustedAuthorityFile, double connectTimeoutSeconds);
  ~WebSocketConnector();
  WebSocketConnector(const WebSocketConnector&) = delete;
  WebSocketConnector& operator=(const WebSocketConnector&) = delete;

  // Never null; a link that cannot be made gives a socket that is closed, with the reason.
  std::unique_ptr<Socket> Open(const std::string& url);
  // Runs what is ready and returns at once.
  void Poll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace flickwell::inline platform
