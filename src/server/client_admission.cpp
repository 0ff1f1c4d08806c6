/*
 * Turns the bytes of one client message into a decoded message or the reason to close its
 * connection. The size and the rate are checked before decoding, so an oversized message or a
 * flood costs no parsing.
 */
#include "server/client_admission.h"

#include "protocol/message_codec.h"

namespace flickwell::server {

std::variant<protocol::Message, Inadmissible> AdmitClientMessage(std::string_view bytes, FloodGuard& flood, double now,
                                                                 bool greeted, protocol::MessageType hello) {
  if (bytes.size() > protocol::kMaxClientMessageBytes)
    return Inadmissible{"a message of " + std::to_string(bytes.size()) + " bytes is over the limit"};
  if (!flood.Admit(bytes.size(), now)) return Inadmissible{"flooding: over the message or byte rate"};
  auto decoded = protocol::Decode(bytes);
  if (auto* error = std::get_if<protocol::DecodeError>(&decoded))
    return Inadmissible{"malformed message: " + error->reason};
  auto& message = std::get<protocol::Message>(decoded);
  const protocol::MessageType type = protocol::TypeOf(message);
  if (!protocol::MaySendFromClient(type))
    return Inadmissible{std::string("a client may not send ") + protocol::MessageName(type)};
  if (!greeted && type != hello) return Inadmissible{"the first message must be a hello"};
  // `message` is a reference into `decoded`, so without the move the return would copy it.
  return std::move(message);
}

}  // namespace flickwell::server
