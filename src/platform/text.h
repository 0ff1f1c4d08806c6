#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The platform's namespace is inline: every floor above names its types without a prefix.
namespace flickwell::inline platform {

// What a player reads or types. Identifiers, keys, paths and links are UTF-8 in a std::string.
using Text = std::u16string;
using TextView = std::u16string_view;

// The contents of a file or a message.
using Bytes = std::string;
using BytesView = std::string_view;

// Broken sequences become U+FFFD in both directions.
Text ToText(std::string_view utf8);
std::string ToUtf8(TextView text);

Text ToText(int number);

// A decimal number with an optional sign, and blanks around it at most.
std::optional<int> ParseInt(std::string_view utf8);
std::optional<int> ParseInt(TextView text);

Text Trim(TextView text);

// Empty pieces are kept: "a__b" has three.
std::vector<Text> Split(TextView text, char16_t separator);

// Reads the character at `position` and steps over it. A lone surrogate reads as U+FFFD.
char32_t NextCharacter(TextView text, size_t& position);
// Writes a character as one 16-bit unit, or as two (a surrogate pair) beyond U+FFFF.
void AppendCharacter(Text& text, char32_t character);

// The two halves of a character beyond U+FFFF, and the range that holds no character of its own.
constexpr bool IsLeadSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsTrailSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Arabic's combining marks: the vowel signs (harakat), shadda, sukun, the Quranic annotation signs and the
// honorifics that stand over or under a letter.
constexpr bool IsArabicMark(char32_t c) {
  return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC) ||
         (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED) ||
         (c >= 0x08D3 && c <= 0x08FF);
}

}  // namespace flickwell::inline platform
