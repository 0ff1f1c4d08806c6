#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_inputs.h"
#include "protocol/message_codec.h"

namespace flickwell::fuzz {

void WireDecoderInput(const std::uint8_t* data, std::size_t size) {
  const auto decoded = protocol::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto* message = std::get_if<protocol::Message>(&decoded);
  if (!message) return;
  // The bytes may spell a number longer than needed, so only the message, not the bytes, must come back.
  const std::string encoded = protocol::Encode(*message);
  const auto again = protocol::Decode(encoded);
  const auto* same = std::get_if<protocol::Message>(&again);
  if (!same || !(*same == *message) || protocol::Encode(*same) != encoded) {
    std::fprintf(stderr, "a %s does not survive encoding\n", protocol::MessageName(protocol::TypeOf(*message)));
    std::abort();
  }
}

}  // namespace flickwell::fuzz
