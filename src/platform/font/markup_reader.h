#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/font.h"

namespace flickwell::inline platform {

// One character of a label's text with the style that markup gives it.
struct StyledCharacter {
  size_t index = 0;    // first 16-bit unit in the source
  uint8_t length = 1;  // 16-bit units: two for a surrogate pair
  char32_t character = 0;
  bool bold = false;
  bool italic = false;
  int size = 0;  // units per em; 0 for the label's own size, which best fit may still change
  TextColour colour;
};

struct MarkupBase {
  bool richText = false;  // off: every character is text, "<b>" included
  bool bold = false;
  bool italic = false;
  TextColour colour;
};

// The characters that are shown, in source order, without the tags that style them.
std::vector<StyledCharacter> ReadMarkup(TextView text, const MarkupBase& base);

}  // namespace flickwell::inline platform
