#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "protocol/messages.h"

namespace flickwell::protocol {

struct DecodeError {
  std::string reason;
};

using DecodeResult = std::variant<Message, DecodeError>;

std::string Encode(const Message& message);

// Never trusts the bytes: a message that is cut short, has bytes left over, names an unknown type or
// holds a value out of range is a DecodeError. No length read from the bytes is allocated before it
// is known to fit in what is left.
DecodeResult Decode(std::string_view bytes);

MessageType TypeOf(const Message& message);
// For logs: "RemoteCall", or "unknown" for a number that no message has.
const char* MessageName(MessageType type);

}  // namespace flickwell::protocol
