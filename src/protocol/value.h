#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace flickwell::protocol {

// Bytes that are not text, so that they keep their own type beside texts in a Value.
struct Blob {
  std::string bytes;
  bool operator==(const Blob&) const = default;
};

// An argument of a remote call or the value of a room property. The index of the alternative is
// its kind on the wire, so the order here is fixed.
using Value = std::variant<std::monostate, bool, std::int32_t, float, std::string, Blob>;

struct Property {
  std::string key;
  Value value;
  bool operator==(const Property&) const = default;
};

// Kept in the order they were first set: the lobby lists a room's properties in that order.
using Properties = std::vector<Property>;

// Sets `key` in place, or appends it. A null value removes the key.
void SetProperty(Properties& properties, const std::string& key, Value value);
const Value* FindProperty(const Properties& properties, const std::string& key);
// What a property weighs: its key and its value's bytes, a number counting as eight.
std::size_t WeightOf(const Property& property);

}  // namespace flickwell::protocol
