#pragma once

#include <string>
#include <string_view>

namespace flickwell::lobby {

// The WebSocket address of one of the game server's services (`path`, such as "/ws/chat"): ws:// for
// an http:// server, wss:// for https://, whatever slashes the server's address ends in. Empty for a
// server address of any other kind, or none.
std::string ServiceSocketUrl(std::string server, std::string_view path);

}  // namespace flickwell::lobby
