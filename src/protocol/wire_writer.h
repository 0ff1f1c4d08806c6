#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace flickwell::protocol {

// Appends the wire's basic values to one message: little-endian base-128 varints, zigzag for signed
// numbers, IEEE 754 single floats in four little-endian bytes, and length-prefixed byte strings.
class WireWriter {
 public:
  void Unsigned(std::uint32_t value);
  void Signed(std::int32_t value);
  void Bool(bool value);
  void Float(float value);
  // Texts (UTF-8) and byte blobs are written alike: the length, then the bytes.
  void Blob(std::string_view bytes);

  const std::string& Bytes() const { return bytes; }
  std::string Take() { return std::move(bytes); }

 private:
  std::string bytes;
};

}  // namespace flickwell::protocol
