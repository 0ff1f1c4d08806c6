#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/font.h"
#include "platform/font/markup_reader.h"

namespace flickwell::inline platform {

enum class AtomKind : uint8_t { Visible, Space, LineFeed, Invisible };

// A shown character with what line breaking needs of it, measured once per em so that best fit can try
// many sizes without asking the fonts again.
struct Atom {
  StyledCharacter character;
  AtomKind kind = AtomKind::Visible;
  bool breakAfter = false;  // a line may end after it
  bool combining = false;   // a mark that belongs to the character before it
  FontGlyph glyph;
  float advancePerEm = 0;
  float kerningPerEm = 0;  // with the atom before it, when both share a face and a size
};

std::vector<Atom> MakeAtoms(FontLibrary& fonts, const std::vector<StyledCharacter>& characters, bool kerning);

// Atoms [begin, end) of the text; a line feed ends the line it is on.
struct LineRange {
  size_t begin = 0;
  size_t end = 0;
};

// Every text has at least one line; a text that ends with a line feed ends with an empty line.
std::vector<LineRange> BreakLines(const std::vector<Atom>& atoms, int size, float width, bool wrap);

// Ascender and line height of every face at one em.
using FacesPerEm = std::array<FontMetrics, kFontFaceCount>;

struct LineMeasure {
  float width = 0;       // to the end of its last visible character
  float lineHeight = 0;  // before spacing
  float ascender = 0;
  size_t contentEnd = 0;  // the atom after its last visible character
  int innerSpaces = 0;    // spaces before contentEnd, which justification widens
};

LineMeasure MeasureLine(const std::vector<Atom>& atoms, LineRange line, int size, const FacesPerEm& faces);

float AtomSize(const Atom& atom, int size);
// Kerning counts only when the atom is not the first of its line.
float AtomWidth(const Atom& atom, int size, bool firstOnLine);

}  // namespace flickwell::inline platform
