#pragma once

#include <functional>
#include <vector>

#include "platform/text.h"

namespace flickwell::inline platform {

// Arabic for a renderer that draws glyphs left to right, one per character: letters in the
// presentation form that their neighbours call for, lam and alef as one ligature, and each line's
// characters in the order they stand on screen. Line feeds stay where they are. A line with nothing
// written right to left comes back as it was. A line reads right to left when at least as many of its
// letters are written that way: so an Arabic sentence that starts with a Latin name reads right to left,
// and an English one that holds an Arabic name reads left to right. Marks are dropped unless `showDiacritics`: they
// would stand beside their letter, not over it. `hinduDigits` writes 0 to 9 as Arabic-Indic digits.
Text ShapeArabic(TextView text, bool showDiacritics = false, bool hinduDigits = false);

// The same letters in their joined forms, but still in reading order: for wrapping a text into
// lines before each line is put in display order with ShapeArabic.
Text JoinArabicLetters(TextView text, bool showDiacritics = false, bool hinduDigits = false);

// Whether the text holds a letter written right to left (Arabic or Hebrew, joined or not).
bool HasRightToLeft(TextView text);

// Lays a text out in a label and tells where its lines start, in 16-bit units.
using LineStartsOf = std::function<std::vector<size_t>(const Text&)>;

// A text wrapped as its label wraps it, ready to be drawn left to right: each paragraph that holds
// right-to-left letters is joined, laid out in reading order, and every one of its lines is then put
// in display order and ended by a line feed, so the first words stand on the top line. Paragraphs
// without such letters come back as they were, for the label to wrap in their own line order.
// Carriage returns go, and so do line feeds at the end. With `rightToLeft` such a paragraph reads right to
// left however many of its letters are Latin, as every text of a right-to-left interface does (a sentence
// around a long Latin name); without, its letters decide as in ShapeArabic.
Text WrapForDisplay(TextView text, const LineStartsOf& lineStartsOf, bool showDiacritics = false,
                    bool hinduDigits = false, bool rightToLeft = false);

// Where each character of a line without line feeds stands once WrapForDisplay has put it on one line
// for a label: for every 16-bit unit of `line`, the place of its character among the characters shown,
// counted from the left, and whether it reads right to left. A unit that is not shown (a mark, the alef
// that a lam took into its ligature, a blank at either end) has the place -1. For an input field's caret,
// which stands between characters of the text as typed.
struct ShownPlace {
  int place = -1;
  bool rightToLeft = false;
};
std::vector<ShownPlace> ShownPlaces(TextView line, bool rightToLeft = false);

}  // namespace flickwell::inline platform
