/*
 * Turns a label's text into styled characters in one pass from left to right, in which tags vanish
 * and change the running style. ReadMarkup finds a candidate tag and hands its inside to
 * MarkupState, whose Apply reads colours and sizes through the parsers and says whether it took
 * the tag. A refused tag changes no style, and its '<' becomes an ordinary character. Each
 * character kept gets a copy of the style in force at that point.
 */
#include "platform/font/markup_reader.h"

#include <optional>

namespace flickwell::inline platform {
namespace {

// A '<' without a '>' this close is a plain character, and the scan for one stays short.
constexpr size_t kLongestTag = 32;     // 16-bit units, brackets included
constexpr int kLargestTagSize = 1000;  // units per em

struct NamedColour {
  TextView name;
  uint32_t rgb;
};

constexpr NamedColour kNamedColours[] = {
    {u"aqua", 0x00FFFF},    {u"black", 0x000000},    {u"blue", 0x0000FF},      {u"brown", 0xA52A2A},
    {u"cyan", 0x00FFFF},    {u"darkblue", 0x0000A0}, {u"fuchsia", 0xFF00FF},   {u"green", 0x008000},
    {u"grey", 0x808080},    {u"gray", 0x808080},     {u"lightblue", 0xADD8E6}, {u"lime", 0x00FF00},
    {u"magenta", 0xFF00FF}, {u"maroon", 0x800000},   {u"navy", 0x000080},      {u"olive", 0x808000},
    {u"orange", 0xFFA500},  {u"purple", 0x800080},   {u"red", 0xFF0000},       {u"silver", 0xC0C0C0},
    {u"teal", 0x008080},    {u"white", 0xFFFFFF},    {u"yellow", 0xFFFF00},
};

int HexDigit(char16_t digit) {
  if (digit >= u'0' && digit <= u'9') return digit - u'0';
  if (digit >= u'a' && digit <= u'f') return digit - u'a' + 10;
  if (digit >= u'A' && digit <= u'F') return digit - u'A' + 10;
  return -1;
}

// Callers pass six or eight digits, so the value fits 32 bits; longer input would shift its
// leading digits out.
std::optional<uint32_t> ParseHex(TextView digits) {
  uint32_t value = 0;
  for (char16_t digit : digits) {
    if (HexDigit(digit) < 0) return std::nullopt;
    value = value << 4 | uint32_t(HexDigit(digit));
  }
  return value;
}

TextView Unquoted(TextView value) {
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') return value.substr(1, value.size() - 2);
  return value;
}

// Red, green, blue and alpha in one number, alpha lowest.
std::optional<uint32_t> ParseColour(TextView value) {
  value = Unquoted(value);
  if (value.size() == 7 && value[0] == u'#') {
    if (auto rgb = ParseHex(value.substr(1))) return *rgb << 8 | 0xFF;
  } else if (value.size() == 9 && value[0] == u'#') {
    return ParseHex(value.substr(1));
  }
  // Names match exactly, in lower case. A '#' value with a bad digit also gets here and matches
  // none.
  for (const NamedColour& named : kNamedColours) {
    if (named.name == value) return named.rgb << 8 | 0xFF;
  }
  return std::nullopt;
}

// Zero is refused because a character's size of 0 means the label's own; signs and spaces fail the
// digit check.
std::optional<int> ParseSize(TextView value) {
  value = Unquoted(value);
  const bool digitsOnly = !value.empty() && value.find_first_not_of(u"0123456789") == TextView::npos;
  const std::optional<int> size = digitsOnly ? ParseInt(value) : std::nullopt;
  if (!size || *size < 1 || *size > kLargestTagSize) return std::nullopt;
  return size;
}

// Bold and italic are depths, colours and sizes are stacks, all independent, so tags may cross:
// opening b, then i, then closing b leaves italic on. The base style stays apart, so a closing tag
// can't switch off the label's own bold.
class MarkupState {
 public:
  explicit MarkupState(const MarkupBase& base) : base(base) {}

  // Applies the tag between the brackets; false when it is not one, or closes nothing.
  bool Apply(TextView tag) {
    if (tag == u"b") return Open(boldDepth);
    if (tag == u"i") return Open(italicDepth);
    if (tag == u"/b") return Close(boldDepth);
    if (tag == u"/i") return Close(italicDepth);
    if (tag == u"/color") return Pop(colours);
    if (tag == u"/size") return Pop(sizes);
    if (tag.starts_with(u"color=")) return Push(colours, ParseColour(tag.substr(6)));
    if (tag.starts_with(u"size=")) return Push(sizes, ParseSize(tag.substr(5)));
    return false;
  }

  void Style(StyledCharacter& character) const {
    character.bold = base.bold || boldDepth > 0;
    character.italic = base.italic || italicDepth > 0;
    character.size = sizes.empty() ? 0 : sizes.back();
    character.colour = base.colour;
    if (!colours.empty()) {
      const uint32_t rgba = colours.back();
      character.colour.red = uint8_t(rgba >> 24);
      character.colour.green = uint8_t(rgba >> 16);
      character.colour.blue = uint8_t(rgba >> 8);
      // The tag's alpha scales the label's own: 128 on a base of 128 gives 128 * 128 / 255 = 64.
      character.colour.alpha = uint8_t((rgba & 0xFF) * base.colour.alpha / 255);
    }
  }

 private:
  static bool Open(int& depth) {
    ++depth;
    return true;
  }
  static bool Close(int& depth) {
    if (depth == 0) return false;
    --depth;
    return true;
  }
  template <typename Value>
  static bool Push(std::vector<Value>& stack, std::optional<Value> value) {
    if (value) stack.push_back(*value);
    return value.has_value();
  }
  template <typename Value>
  static bool Pop(std::vector<Value>& stack) {
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }

  MarkupBase base;
  int boldDepth = 0;
  int italicDepth = 0;
  std::vector<uint32_t> colours;
  std::vector<int> sizes;
};

}  // namespace

std::vector<StyledCharacter> ReadMarkup(TextView text, const MarkupBase& base) {
  std::vector<StyledCharacter> characters;
  characters.reserve(text.size());
  MarkupState state(base);
  for (size_t position = 0; position < text.size();) {
    if (base.richText && text[position] == u'<') {
      const size_t close = text.substr(position, kLongestTag).find(u'>');
      // close counts from the '<', so the tag has close - 1 units: for a b tag close is 2, the tag
      // is one unit and position moves on by 3.
      const TextView tag = close == TextView::npos ? TextView{} : text.substr(position + 1, close - 1);
      // Another '<' inside makes this one plain text, and a tag may still start at the later one.
      // Apply comes last because it changes the style.
      if (!tag.empty() && tag.find(u'<') == TextView::npos && state.Apply(tag)) {
        position += close + 1;
        continue;
      }
    }
    // The index is taken before NextCharacter moves position; the difference is the length.
    StyledCharacter character{.index = position};
    character.character = NextCharacter(text, position);
    character.length = static_cast<uint8_t>(position - character.index);
    state.Style(character);
    characters.push_back(character);
  }
  return characters;
}

}  // namespace flickwell::inline platform
