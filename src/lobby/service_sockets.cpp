/*
 * Swaps a server address's web scheme for the matching socket scheme and appends the service's
 * path.
 */
#include "lobby/service_sockets.h"

namespace flickwell::lobby {

std::string ServiceSocketUrl(std::string server, std::string_view path) {
  std::string scheme;
  if (server.starts_with("https://")) {
    scheme = "wss://";
    server.erase(0, 8);
  } else if (server.starts_with("http://")) {
    scheme = "ws://";
    server.erase(0, 7);
  } else {
    return {};
  }
  while (!server.empty() && server.back() == '/') server.pop_back();
  // Tested after the slashes are cut, so a scheme followed by nothing but slashes gives no
  // address.
  if (server.empty()) return {};
  return scheme + server + std::string(path);
}

}  // namespace flickwell::lobby
