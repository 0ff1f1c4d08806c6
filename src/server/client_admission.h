#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "protocol/messages.h"
#include "server/flood_guard.h"

namespace flickwell::server {

// Why a client's connection goes, when one of its messages is refused.
struct Refusal {
  std::string reason;
};

// The checks that the chat and voice services make of every message a client sends them: its size, the
// client's rate, that it decodes, that a client may send it, and that the first one is the service's hello.
std::variant<protocol::Message, Refusal> AdmitClientMessage(std::string_view bytes, FloodGuard& flood, double now,
                                                            bool greeted, protocol::MessageType hello);

}  // namespace flickwell::server
