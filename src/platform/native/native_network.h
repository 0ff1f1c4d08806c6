#pragma once

#include <memory>
#include <string>

#include "platform/network.h"

namespace flickwell::inline platform {

class CurlHttp;
class WebSocketConnector;

struct NativeNetworkSettings {
  // A PEM file of one more certificate authority to trust beside the system's, for a server on the
  // local network with a certificate of its own making.
  std::string trustedAuthorityFile;
  double connectTimeoutSeconds = 10;
  double transferTimeoutSeconds = 120;
};

// The desktop's network: WebSocket over Beast and HTTP over libcurl, both moved on by Poll.
class NativeNetwork : public Network {
 public:
  explicit NativeNetwork(NativeNetworkSettings settings = {});
  ~NativeNetwork() override;

  void Poll() override;
  bool IsReachable() const override { return true; }
  std::unique_ptr<Socket> OpenSocket(const std::string& url) override;
  std::unique_ptr<HttpTransfer> StartHttp(HttpRequest request) override;

 private:
  std::unique_ptr<WebSocketConnector> sockets;
  std::unique_ptr<CurlHttp> http;
};

}  // namespace flickwell::inline platform
