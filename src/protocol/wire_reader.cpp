/*
 * Reads numbers, flags, floats and texts from the front of a message, shrinking `rest` as it goes.
 * A read that fails records a reason through Fail() and returns a harmless value, so callers may
 * read on and ask about failure later.
 */
#include "protocol/wire_reader.h"

#include <cmath>
#include <cstring>

namespace flickwell::protocol {
namespace {

// A 32-bit value needs at most five groups of seven bits.
constexpr int kMaxVarintBytes = 5;

}  // namespace

// The first reason is kept, since later ones only follow from it. Emptying `rest` makes the reads
// that come after fail as well.
void WireReader::Fail(const char* why) {
  if (!fault) fault = why;
  rest = {};
}

std::uint32_t WireReader::Unsigned() {
  std::uint64_t value = 0;
  for (int i = 0; i < kMaxVarintBytes; ++i) {
    if (rest.empty()) {
      Fail("the message ends inside a number");
      return 0;
    }
    const auto byte = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    // Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300. Five groups hold
    // 35 bits, hence the 64-bit sum and the check below.
    value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      if (value > 0xFFFFFFFFu) break;
      return static_cast<std::uint32_t>(value);
    }
  }
  Fail("a number is longer than 32 bits");
  return 0;
}

std::int32_t WireReader::Signed() {
  const std::uint32_t bits = Unsigned();
  // Undoes the zigzag form, where the lowest bit carries the sign: 3 becomes 1 ^ 0xFFFFFFFF, which
  // is -2, and 4 becomes 2.
  return static_cast<std::int32_t>((bits >> 1) ^ (0u - (bits & 1u)));
}

bool WireReader::Bool() {
  if (rest.empty()) {
    Fail("the message ends inside a flag");
    return false;
  }
  const char byte = rest.front();
  rest.remove_prefix(1);
  if (byte != 0 && byte != 1) Fail("a flag is neither 0 nor 1");
  return byte == 1;
}

float WireReader::Float() {
  if (rest.size() < 4) {
    Fail("the message ends inside a float");
    return 0;
  }
  std::uint32_t bits = 0;
  // Built by shifts, lowest byte first, so the result does not depend on the device's byte order.
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(rest[i])) << (8 * i);
  rest.remove_prefix(4);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  // Positions and arguments feed physics and layout on every device: NaN or infinity is never meant.
  if (!std::isfinite(value)) {
    Fail("a float is not finite");
    return 0;
  }
  return value;
}

std::string WireReader::Blob() {
  const std::uint32_t size = Unsigned();
  if (Failed()) return {};
  if (size > rest.size()) {
    Fail("a text or blob is longer than the rest of the message");
    return {};
  }
  std::string blob(rest.substr(0, size));
  rest.remove_prefix(size);
  return blob;
}

}  // namespace flickwell::protocol
