/*
 * Builds one message by appending each value to a single string. No type or name is written with a
 * value, so a reader must ask for the same kinds in the same order.
 */
#include "protocol/wire_writer.h"

#include <cstring>

namespace flickwell::protocol {

// Low seven bits go first: 300 becomes 0xAC 0x02.
void WireWriter::Unsigned(std::uint32_t value) {
  while (value >= 0x80) {
    bytes += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  bytes += static_cast<char>(value);
}

void WireWriter::Signed(std::int32_t value) {
  // Zigzag keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3.
  const auto bits = static_cast<std::uint32_t>(value);
  Unsigned((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
}

void WireWriter::Bool(bool value) { bytes += value ? '\1' : '\0'; }

void WireWriter::Float(float value) {
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
}

void WireWriter::Blob(std::string_view blob) {
  Unsigned(static_cast<std::uint32_t>(blob.size()));
  bytes.append(blob);
}

}  // namespace flickwell::protocol
