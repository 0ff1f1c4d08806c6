/*
 * Filters a text down to a small set of ASCII characters, keeping their order.
 */
#include "lobby/special_class.h"

namespace flickwell::lobby {

std::string SpecialClass::RemoveSpecialCharacters(const std::string& text) {
  std::string kept;
  // Goes byte by byte, so a UTF-8 letter outside ASCII disappears whole.
  for (char c : text)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.') kept += c;
  return kept;
}

}  // namespace flickwell::lobby
