#pragma once

#include <string>

namespace flickwell::inline platform {

// Where the current device finds its services: the game server (rooms and chats) and the web API,
// which is the same server unless the player names another.
struct Endpoints {
  std::string server;  // http:// or https://
  std::string api;

  static Endpoints& Current();
};

}  // namespace flickwell::inline platform
