#include "platform/font/line_breaker.h"

#include <algorithm>

namespace flickwell::inline platform {
namespace {

// Sums of advances that equal the rectangle's width should fit it, whatever the rounding.
constexpr float kWidthSlack = 0.001f;  // units

struct CodeRange {
  char32_t first;
  char32_t last;
};

// Controls, directional marks, joiners and the byte order mark take no room and draw nothing; the
// fonts would show some of them as boxes.
constexpr CodeRange kInvisible[] = {{0x00, 0x1F},     {0x7F, 0x9F},     {0xAD, 0xAD},     {0x200B, 0x200F},
                                    {0x2028, 0x202E}, {0x2060, 0x2064}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}};

// Marks that sit on the character before them: breaking between the two would strand the mark. Arabic's
// are IsArabicMark.
constexpr CodeRange kCombining[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x1AB0, 0x1AFF},
                                    {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F}};

template <size_t count>
bool InRanges(char32_t character, const CodeRange (&ranges)[count]) {
  return std::any_of(std::begin(ranges), std::end(ranges), [character](const CodeRange& range) {
    return character >= range.first && character <= range.last;
  });
}

bool IsHyphen(char32_t character) { return character == u'-' || character == 0x2010; }

AtomKind KindOf(char32_t character) {
  if (character == u'\n') return AtomKind::LineFeed;
  if (character == u' ' || character == u'\t' || character == 0x3000) return AtomKind::Space;
  if (InRanges(character, kInvisible)) return AtomKind::Invisible;
  return AtomKind::Visible;
}

}  // namespace

std::vector<Atom> MakeAtoms(FontLibrary& fonts, const std::vector<StyledCharacter>& characters, bool kerning) {
  std::vector<Atom> atoms;
  atoms.reserve(characters.size());
  for (const StyledCharacter& character : characters) {
    Atom& atom = atoms.emplace_back();
    atom.character = character;
    atom.kind = KindOf(character.character);
    atom.combining = InRanges(character.character, kCombining) || IsArabicMark(character.character);
    if (atom.kind == AtomKind::LineFeed || atom.kind == AtomKind::Invisible) continue;
    // A tab is as wide as a space: labels have no tab stops.
    atom.glyph = fonts.Find(character.character == u'\t' ? u' ' : character.character, character.bold);
    atom.advancePerEm = fonts.Advance(atom.glyph, 1);
    const Atom* before = atoms.size() >= 2 ? &atoms[atoms.size() - 2] : nullptr;
    // "-5" and "--" keep together: a hyphen breaks only after a letter or digit.
    const bool breakingHyphen = IsHyphen(character.character) && before && before->kind == AtomKind::Visible &&
                                !IsHyphen(before->character.character);
    atom.breakAfter = atom.kind == AtomKind::Space || breakingHyphen;
    const bool kerns = kerning && before && before->kind != AtomKind::LineFeed && before->kind != AtomKind::Invisible &&
                       before->character.size == character.size;
    if (kerns) atom.kerningPerEm = fonts.Kerning(before->glyph, atom.glyph, 1);
  }
  return atoms;
}

float AtomSize(const Atom& atom, int size) {
  return static_cast<float>(atom.character.size > 0 ? atom.character.size : size);
}

float AtomWidth(const Atom& atom, int size, bool firstOnLine) {
  return (atom.advancePerEm + (firstOnLine ? 0 : atom.kerningPerEm)) * AtomSize(atom, size);
}

std::vector<LineRange> BreakLines(const std::vector<Atom>& atoms, int size, float width, bool wrap) {
  std::vector<LineRange> lines;
  size_t begin = 0;
  size_t lastBreak = 0;  // the atom after the last place where the line may end; 0 for none yet
  bool shows = false;    // the line has a character that shows: only then may it end for want of room
  float x = 0;
  auto endLine = [&](size_t end) {
    lines.push_back({begin, end});
    begin = end;
    lastBreak = 0;
    shows = false;
    x = 0;
  };
  for (size_t i = 0; i < atoms.size(); ++i) {
    const Atom& atom = atoms[i];
    if (atom.kind == AtomKind::LineFeed) {
      endLine(i + 1);
      continue;
    }
    const float atomWidth = AtomWidth(atom, size, i == begin);
    // Spaces hang past the edge; only a character that shows pushes a line over.
    if (wrap && atom.kind == AtomKind::Visible && shows && x + atomWidth > width + kWidthSlack) {
      size_t cut = lastBreak > begin ? lastBreak : i;
      while (cut > begin + 1 && atoms[cut].combining) --cut;
      endLine(cut);
      i = cut - 1;
      continue;
    }
    // Spaces that lead a line and leave no room for its first character hang at the end of a line of their
    // own, so that the character starts the next one inside the edge.
    if (wrap && atom.kind == AtomKind::Visible && !shows && i > begin && x > 0 && x + atomWidth > width + kWidthSlack) {
      endLine(i);
      i -= 1;
      continue;
    }
    x += atomWidth;
    shows = shows || atom.kind == AtomKind::Visible;
    if (atom.breakAfter && shows) lastBreak = i + 1;
  }
  lines.push_back({begin, atoms.size()});
  return lines;
}

LineMeasure MeasureLine(const std::vector<Atom>& atoms, LineRange line, int size, const FacesPerEm& faces) {
  LineMeasure measure;
  measure.contentEnd = line.begin;
  float x = 0;
  int spaces = 0;
  float tallest = 0;
  for (size_t i = line.begin; i < line.end; ++i) {
    const Atom& atom = atoms[i];
    if (atom.kind == AtomKind::LineFeed || atom.kind == AtomKind::Invisible) continue;
    x += AtomWidth(atom, size, i == line.begin);
    const float atomSize = AtomSize(atom, size);
    const FontMetrics& face = faces[static_cast<size_t>(atom.glyph.face)];
    measure.lineHeight = std::max(measure.lineHeight, face.lineHeight * atomSize);
    measure.ascender = std::max(measure.ascender, face.ascender * atomSize);
    tallest = std::max(tallest, atomSize);
    if (atom.kind == AtomKind::Space) {
      ++spaces;
    } else {
      measure.width = x;
      measure.contentEnd = i + 1;
      measure.innerSpaces = spaces;
    }
  }
  if (tallest == 0) {
    // An empty line is as tall as an empty line of the label's own face.
    const FontMetrics& face = faces[static_cast<size_t>(FontFace::Sans)];
    measure.lineHeight = face.lineHeight * static_cast<float>(size);
    measure.ascender = face.ascender * static_cast<float>(size);
  }
  return measure;
}

}  // namespace flickwell::inline platform
