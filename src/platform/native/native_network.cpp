/*
 * Sockets and HTTP transfers are handed to two separate back ends given the same authority file
 * and connect timeout, and a single Poll moves both on.
 */
#include "platform/native/native_network.h"

#include "platform/native/curl_http.h"
#include "platform/native/websocket_socket.h"

namespace flickwell::inline platform {

NativeNetwork::NativeNetwork(NativeNetworkSettings settings)
    : sockets(std::make_unique<WebSocketConnector>(settings.trustedAuthorityFile, settings.connectTimeoutSeconds)),
      http(std::make_unique<CurlHttp>(settings.trustedAuthorityFile, settings.connectTimeoutSeconds,
                                      settings.transferTimeoutSeconds)) {}

// Defined here because the header only forward-declares both classes, and unique_ptr needs
// complete types to delete them.
NativeNetwork::~NativeNetwork() = default;

void NativeNetwork::Poll() {
  sockets->Poll();
  http->Poll();
}

std::unique_ptr<Socket> NativeNetwork::OpenSocket(const std::string& url) { return sockets->Open(url); }

std::unique_ptr<HttpTransfer> NativeNetwork::StartHttp(HttpRequest request) { return http->Start(std::move(request)); }

}  // namespace flickwell::inline platform
