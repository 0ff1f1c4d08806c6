#include <fribidi/fribidi.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/bidi.h"

namespace flickwell::inline platform {
namespace {

constexpr char32_t kZeroWidthNoBreakSpace = 0xFEFF;  // what the shaper leaves where a ligature took two letters
constexpr char32_t kRightToLeftMark = 0x200F;

bool IsRightToLeft(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

// One line without its line feed, as characters, less what never shows.
std::vector<FriBidiChar> Characters(TextView line, bool showDiacritics, bool hinduDigits) {
  std::vector<FriBidiChar> characters;
  characters.reserve(line.size());
  for (size_t at = 0; at < line.size();) {
    char32_t c = NextCharacter(line, at);
    if (c == kZeroWidthNoBreakSpace || c == kRightToLeftMark) continue;
    if (!showDiacritics && IsArabicMark(c)) continue;
    if (hinduDigits && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
    characters.push_back(c);
  }
  return characters;
}

enum class Direction { ByLetters, LeftToRight, RightToLeft };

// A paragraph reads right to left when at least as many of its letters are written that way: an Arabic
// sentence that starts with a Latin name is still Arabic, and an English one with an Arabic name in it is
// still English.
bool MostlyRightToLeft(const std::vector<FriBidiCharType>& types) {
  size_t rightToLeft = 0, leftToRight = 0;
  for (FriBidiCharType type : types) {
    if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL) rightToLeft += 1;
    if (type == FRIBIDI_TYPE_LTR) leftToRight += 1;
  }
  return rightToLeft >= leftToRight;
}

// Shapes one line in place; with `reorder`, also puts it in display order.
void ShapeLine(std::vector<FriBidiChar>& line, bool reorder, Direction direction = Direction::ByLetters) {
  const auto length = static_cast<FriBidiStrIndex>(line.size());
  if (length == 0) return;
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  std::vector<FriBidiArabicProp> joining(line.size());
  fribidi_get_bidi_types(line.data(), length, types.data());
  fribidi_get_bracket_types(line.data(), length, types.data(), brackets.data());
  const bool rightToLeft =
      direction == Direction::ByLetters ? MostlyRightToLeft(types) : direction == Direction::RightToLeft;
  FriBidiParType paragraph = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &paragraph, levels.data())) return;
  fribidi_get_joining_types(line.data(), length, joining.data());
  fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
  // Brackets are mirrored once, when the line is put in display order; a text joined first and
  // ordered later would otherwise turn them twice.
  FriBidiFlags shaping = FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA;
  if (reorder) shaping |= FRIBIDI_FLAG_SHAPE_MIRRORING;
  fribidi_shape(shaping, levels.data(), length, joining.data(), line.data());
  if (!reorder) return;
  // Zero only when it could not allocate; the line then stays in reading order.
  [[maybe_unused]] FriBidiLevel levelsUsed =
      fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, types.data(), length, 0, paragraph,
                           levels.data(), line.data(), nullptr);
}

Text Shape(TextView text, bool showDiacritics, bool hinduDigits, bool reorder,
           Direction direction = Direction::ByLetters) {
  Text out;
  out.reserve(text.size());
  size_t start = 0;
  while (true) {
    size_t end = text.find(u'\n', start);
    TextView line = text.substr(start, end == TextView::npos ? TextView::npos : end - start);
    if (HasRightToLeft(line)) {
      std::vector<FriBidiChar> characters = Characters(line, showDiacritics, hinduDigits);
      ShapeLine(characters, reorder, direction);
      for (FriBidiChar c : characters)
        if (c != kZeroWidthNoBreakSpace) AppendCharacter(out, c);
    } else if (hinduDigits) {
      for (FriBidiChar c : Characters(line, true, true)) AppendCharacter(out, c);
    } else {
      out += line;
    }
    if (end == TextView::npos) break;
    out.push_back(u'\n');
    start = end + 1;
  }
  return out;
}

}  // namespace

bool HasRightToLeft(TextView text) {
  for (size_t at = 0; at < text.size();)
    if (IsRightToLeft(NextCharacter(text, at))) return true;
  return false;
}

Text ShapeArabic(TextView text, bool showDiacritics, bool hinduDigits) {
  return Shape(text, showDiacritics, hinduDigits, true);
}

Text JoinArabicLetters(TextView text, bool showDiacritics, bool hinduDigits) {
  return Shape(text, showDiacritics, hinduDigits, false);
}

Text WrapForDisplay(TextView text, const LineStartsOf& lineStartsOf, bool showDiacritics, bool hinduDigits,
                    bool rightToLeft) {
  Text plain;
  plain.reserve(text.size());
  for (char16_t c : text)
    if (c != u'\r') plain.push_back(c);
  Text out;
  for (const Text& paragraph : Split(plain, u'\n')) {
    if (!HasRightToLeft(paragraph)) {
      out += paragraph;
      out.push_back(u'\n');
      continue;
    }
    // One direction for the whole paragraph, whatever each of its lines holds.
    std::vector<FriBidiChar> characters = Characters(paragraph, true, false);
    std::vector<FriBidiCharType> types(characters.size());
    fribidi_get_bidi_types(characters.data(), static_cast<FriBidiStrIndex>(characters.size()), types.data());
    const Direction direction =
        rightToLeft || MostlyRightToLeft(types) ? Direction::RightToLeft : Direction::LeftToRight;
    Text joined = JoinArabicLetters(paragraph, showDiacritics, hinduDigits);
    std::vector<size_t> starts = lineStartsOf(joined);
    if (starts.empty()) starts.push_back(0);
    for (size_t k = 0; k < starts.size(); ++k) {
      size_t from = std::min(starts[k], joined.size());
      size_t to = k + 1 < starts.size() ? std::min(starts[k + 1], joined.size()) : joined.size();
      out += Shape(Trim(TextView(joined).substr(from, to - from)), true, false, true, direction);
      out.push_back(u'\n');
    }
  }
  while (!out.empty() && out.back() == u'\n') out.pop_back();
  return out;
}

std::vector<ShownPlace> ShownPlaces(TextView line, bool rightToLeft) {
  std::vector<ShownPlace> places(line.size());
  // The characters that WrapForDisplay keeps, each with its first unit: no marks, no blanks at the ends.
  // A mark goes with the letter before it.
  std::vector<FriBidiChar> characters;
  std::vector<std::pair<size_t, size_t>> units;  // per character: its first unit and one past its last
  for (size_t at = 0; at < line.size();) {
    const size_t first = at;
    const char32_t c = NextCharacter(line, at);
    if (c == kZeroWidthNoBreakSpace || c == kRightToLeftMark || IsArabicMark(c)) {
      if (!units.empty() && units.back().second == first) units.back().second = at;
      continue;
    }
    characters.push_back(c);
    units.push_back({first, at});
  }
  const auto blank = [](FriBidiChar c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x00A0;
  };
  size_t from = 0, to = characters.size();
  while (from < to && blank(characters[from])) ++from;
  while (to > from && blank(characters[to - 1])) --to;
  characters = std::vector<FriBidiChar>(characters.begin() + static_cast<std::ptrdiff_t>(from),
                                        characters.begin() + static_cast<std::ptrdiff_t>(to));
  units = std::vector<std::pair<size_t, size_t>>(units.begin() + static_cast<std::ptrdiff_t>(from),
                                                 units.begin() + static_cast<std::ptrdiff_t>(to));
  const auto length = static_cast<FriBidiStrIndex>(characters.size());
  if (length == 0) return places;

  // The paragraph's direction as WrapForDisplay takes it: from the letters with their marks.
  std::vector<FriBidiChar> withMarks = Characters(line, true, false);
  std::vector<FriBidiCharType> markTypes(withMarks.size());
  fribidi_get_bidi_types(withMarks.data(), static_cast<FriBidiStrIndex>(withMarks.size()), markTypes.data());
  FriBidiParType paragraph = rightToLeft || MostlyRightToLeft(markTypes) ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;

  std::vector<FriBidiCharType> types(characters.size());
  std::vector<FriBidiBracketType> brackets(characters.size());
  std::vector<FriBidiLevel> levels(characters.size());
  std::vector<FriBidiArabicProp> joining(characters.size());
  fribidi_get_bidi_types(characters.data(), length, types.data());
  fribidi_get_bracket_types(characters.data(), length, types.data(), brackets.data());
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &paragraph, levels.data()))
    return places;
  fribidi_get_joining_types(characters.data(), length, joining.data());
  fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
  std::vector<FriBidiChar> shaped = characters;
  fribidi_shape(FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA, levels.data(), length, joining.data(),
                shaped.data());
  const std::vector<FriBidiLevel> logicalLevels = levels;
  std::vector<FriBidiStrIndex> map(characters.size());
  for (FriBidiStrIndex i = 0; i < length; ++i) map[static_cast<size_t>(i)] = i;
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, types.data(), length, 0, paragraph,
                            levels.data(), nullptr, map.data()))
    return places;
  int place = 0;
  for (FriBidiStrIndex visual = 0; visual < length; ++visual) {
    const auto logical = static_cast<size_t>(map[static_cast<size_t>(visual)]);
    if (shaped[logical] == kZeroWidthNoBreakSpace) continue;  // the alef inside a lam's ligature
    const ShownPlace shown{place++, (logicalLevels[logical] & 1) != 0};
    for (size_t unit = units[logical].first; unit < units[logical].second; ++unit) places[unit] = shown;
  }
  return places;
}

}  // namespace flickwell::inline platform
