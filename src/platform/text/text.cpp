/*
 * Converts text between UTF-8 and UTF-16, and parses, trims, splits and steps through it. Broken
 * input is replaced rather than refused: ToText finds ill-formed bytes before converting, and
 * ToUtf8 reads through NextCharacter, which replaces lone surrogates. That is what allows both to
 * use the unchecked converters.
 */
#include "platform/text.h"

#include <utf8cpp/utf8.h>

#include <charconv>
#include <iterator>

namespace flickwell::inline platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr TextView kBlanks = u" \t\r\n\v\f\u00A0";

}  // namespace

Text ToText(std::string_view utf8) {
  Text text;
  // UTF-16 never takes more units than UTF-8 takes bytes, so this is room enough.
  text.reserve(utf8.size());
  for (auto rest = utf8.begin(); rest != utf8.end();) {
    const auto broken = utf8::find_invalid(rest, utf8.end());
    utf8::unchecked::utf8to16(rest, broken, std::back_inserter(text));
    if (broken == utf8.end()) break;
    text += static_cast<char16_t>(kReplacement);
    // Skips the bad byte and the continuation bytes after it, so one broken sequence gives one
    // mark: E2 82 41 becomes U+FFFD and "A".
    rest = broken + 1;
    while (rest != utf8.end() && (*rest & 0xC0) == 0x80) ++rest;
  }
  return text;
}

std::string ToUtf8(TextView text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (size_t i = 0; i < text.size();) utf8::unchecked::append(NextCharacter(text, i), std::back_inserter(utf8));
  return utf8;
}

Text ToText(int number) { return ToText(std::to_string(number)); }

std::optional<int> ParseInt(std::string_view utf8) { return ParseInt(ToText(utf8)); }

std::optional<int> ParseInt(TextView text) {
  std::string digits = ToUtf8(Trim(text));
  // from_chars takes a minus but no plus. "+-5" keeps its plus and so fails.
  if (digits.starts_with('+') && !digits.starts_with("+-")) digits.erase(0, 1);
  const char* end = digits.data() + digits.size();
  int number = 0;
  const auto result = std::from_chars(digits.data(), end, number);
  // The first test catches empty and overflowing numbers, the second leftovers such as the "px" of
  // "12px".
  if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
  return number;
}

Text Trim(TextView text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == TextView::npos) return {};
  return Text(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::vector<Text> Split(TextView text, char16_t separator) {
  std::vector<Text> pieces;
  for (size_t cut; (cut = text.find(separator)) != TextView::npos; text.remove_prefix(cut + 1)) {
    pieces.emplace_back(text.substr(0, cut));
  }
  // The remainder is always a piece, so empty text gives one empty piece.
  pieces.emplace_back(text);
  return pieces;
}

// `position` must be below the text's size; it moves on by one unit, or by two for a pair.
char32_t NextCharacter(TextView text, size_t& position) {
  const char16_t unit = text[position++];
  if (IsLeadSurrogate(unit) && position < text.size() && IsTrailSurrogate(text[position])) {
    return 0x10000 + ((unit - 0xD800) << 10) + (text[position++] - 0xDC00);
  }
  return IsSurrogate(unit) ? kReplacement : unit;
}

void AppendCharacter(Text& text, char32_t character) {
  if (character < 0x10000) {
    text.push_back(static_cast<char16_t>(character));
  } else {
    // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
    // DE00.
    character -= 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (character >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (character & 0x3FF)));
  }
}

}  // namespace flickwell::inline platform
