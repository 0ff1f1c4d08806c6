#include "server/client_admission.h"

#include "protocol/limits.h"
#include "protocol/message_codec.h"

namespace flickwell::server {

std::variant<protocol::Message, Refusal> AdmitClientMessage(std::string_view bytes, FloodGuard& flood, double now,
                                                            bool greeted, protocol::MessageType hello) {
  if (bytes.size() > protocol::kMaxClientMessageBytes) return Refusal{"a message over the limit"};
  if (!flood.Admit(bytes.size(), now)) return Refusal{"flooding: over the message or byte rate"};
  auto decoded = protocol::Decode(bytes);
  if (auto* error = std::get_if<protocol::DecodeError>(&decoded)) return Refusal{"malformed message: " + error->reason};
  auto& message = std::get<protocol::Message>(decoded);
  const protocol::MessageType type = protocol::TypeOf(message);
  if (!protocol::MaySendFromClient(type))
    return Refusal{std::string("a client may not send ") + protocol::MessageName(type)};
  if (!greeted && type != hello) return Refusal{"the first message must be a hello"};
  return std::move(message);
}

}  // namespace flickwell::server
