#include "platform/font.h"

#include <algorithm>

namespace flickwell::inline platform {

CaretPlace CaretAt(const TextLayout& layout, size_t index) {
  if (layout.lines.empty()) return {};
  const std::vector<CharacterBox>& boxes = layout.characters;
  // Before the character that the index is in, or the first one after it when it points into markup.
  const auto at = std::upper_bound(boxes.begin(), boxes.end(), index,
                                   [](size_t wanted, const CharacterBox& box) { return wanted < box.end; });
  if (at != boxes.end()) return {.x = at->x, .line = at->line};
  if (boxes.empty()) return {.x = layout.lines.front().left, .line = 0};
  // After the last character; past a final line feed that is the start of the empty line below it.
  const CharacterBox& last = boxes.back();
  const int below = last.line + 1;
  if (static_cast<size_t>(below) < layout.lines.size()) return {.x = layout.lines[size_t(below)].left, .line = below};
  return {.x = last.x + last.advance, .line = last.line};
}

size_t IndexAt(const TextLayout& layout, float x, float y) {
  if (layout.lines.empty()) return 0;
  size_t line = layout.lines.size() - 1;
  for (size_t k = 0; k < layout.lines.size(); ++k) {
    if (y < layout.lines[k].top + layout.lines[k].height) {
      line = k;
      break;
    }
  }
  const std::vector<CharacterBox>& boxes = layout.characters;
  const auto byLine = [](const CharacterBox& box, int wanted) { return box.line < wanted; };
  const auto first = std::lower_bound(boxes.begin(), boxes.end(), static_cast<int>(line), byLine);
  auto end = first;
  while (end != boxes.end() && end->line == static_cast<int>(line)) ++end;
  for (auto box = first; box != end; ++box) {
    if (x < box->x + box->advance / 2) return box->index;
  }
  // Right of a line that wrapped the caret stays on it, before the spaces or the line feed where it
  // wrapped; right of the last line it goes to the very end.
  if (first == end) return layout.lines[line].start;
  return line + 1 < layout.lines.size() ? layout.lines[line].contentEnd : (end - 1)->end;
}

}  // namespace flickwell::inline platform
