/*
 * Encodes a message into one immutable string that all its receivers share.
 */
#include "server/service_output.h"

#include "protocol/message_codec.h"

namespace flickwell::server {

SharedMessage Share(const protocol::Message& message) {
  return std::make_shared<const std::string>(protocol::Encode(message));
}

}  // namespace flickwell::server
