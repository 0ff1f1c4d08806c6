#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace flickwell::protocol {

// Reads what WireWriter writes. The first fault (a value past the end, an overlong varint, a bool
// that is neither 0 nor 1, a float that is not finite) stops the reader: every later read gives a zero value and
// Failed() tells.
class WireReader {
 public:
  explicit WireReader(std::string_view bytes) : rest(bytes) {}

  std::uint32_t Unsigned();
  std::int32_t Signed();
  bool Bool();
  float Float();
  std::string Blob();

  // Marks the message as broken for a reason the reader itself cannot see.
  void Fail(const char* why);

  bool Failed() const { return fault != nullptr; }
  const char* Fault() const { return fault ? fault : ""; }
  std::size_t Remaining() const { return rest.size(); }

 private:
  std::string_view rest;
  const char* fault = nullptr;
};

}  // namespace flickwell::protocol
