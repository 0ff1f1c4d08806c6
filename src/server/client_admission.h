#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "protocol/limits.h"
#include "protocol/messages.h"
#include "server/flood_guard.h"

namespace flickwell::server {

// Why a client's connection goes, when one of its messages can't be let in.
struct Inadmissible {
  std::string reason;
};

// The checks that every service makes of every message a client sends it: its size, the client's
// rate, that it decodes, that a client may send it, and that the first one is the service's hello.
std::variant<protocol::Message, Inadmissible> AdmitClientMessage(std::string_view bytes, FloodGuard& flood, double now,
                                                                 bool greeted, protocol::MessageType hello);

// Whether a name a client sends (a room, a nickname, an id, a channel) is within the limit.
inline bool FitsName(const std::string& text) { return text.size() <= protocol::kMaxNameBytes; }

}  // namespace flickwell::server
