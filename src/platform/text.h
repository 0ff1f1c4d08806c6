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

}  // namespace flickwell::inline platform
