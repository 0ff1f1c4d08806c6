#pragma once

#include <string>

namespace flickwell::lobby {

struct SpecialClass {
  // Keeps ASCII letters, digits, "_" and "." only: what a voice channel's name may hold.
  static std::string RemoveSpecialCharacters(const std::string& text);
};

}  // namespace flickwell::lobby
