#include "platform/font.h"

#include <algorithm>
#include <cmath>

#include "platform/font/line_breaker.h"
#include "platform/font/markup_reader.h"

namespace flickwell::inline platform {
namespace {

constexpr int kLargestFontSize = 1000;   // units per em
constexpr float kLargestExtent = 1e6f;   // units: keeps arithmetic on a runaway rectangle finite
constexpr float kSmallestScale = 0.01f;  // pixels per unit
constexpr float kLargestScale = 100;     // pixels per unit
constexpr float kLargestLineSpacing = 100;
constexpr float kFitSlack = 0.001f;  // units: sums that come to the rectangle's size fit it
// A text that alone needs more than the whole atlas would clear it again and again; the last pass keeps
// what it placed after the atlas last cleared.
constexpr int kPlacingPasses = 2;

float Finite(float value, float fallback, float lowest, float highest) {
  return std::isfinite(value) ? std::clamp(value, lowest, highest) : fallback;
}

struct Frame {
  float width = 0;
  float height = 0;
  float scale = 1;
  float lineSpacing = 1;
};

Frame FrameOf(const TextSettings& settings) {
  return {.width = Finite(settings.width, 0, 0, kLargestExtent),
          .height = Finite(settings.height, 0, 0, kLargestExtent),
          .scale = Finite(settings.scale, 1, kSmallestScale, kLargestScale),
          .lineSpacing = Finite(settings.lineSpacing, 1, 0, kLargestLineSpacing)};
}

struct Breaking {
  std::vector<LineRange> ranges;
  std::vector<LineMeasure> measures;
  float height = 0;
  float widest = 0;
};

Breaking Break(const std::vector<Atom>& atoms, int size, const Frame& frame, bool wrap, const FacesPerEm& faces) {
  Breaking breaking;
  breaking.ranges = BreakLines(atoms, size, frame.width, wrap);
  for (const LineRange& range : breaking.ranges) {
    const LineMeasure& measure = breaking.measures.emplace_back(MeasureLine(atoms, range, size, faces));
    breaking.height += measure.lineHeight * frame.lineSpacing;
    breaking.widest = std::max(breaking.widest, measure.width);
  }
  return breaking;
}

bool Fits(const Breaking& breaking, const Frame& frame) {
  return breaking.height <= frame.height + kFitSlack && breaking.widest <= frame.width + kFitSlack;
}

// The largest size whose text fits, by halving [smallest, largest]: a larger size never needs fewer lines.
int BestFitSize(const std::vector<Atom>& atoms, const TextSettings& settings, const Frame& frame,
                const FacesPerEm& faces) {
  int low = std::clamp(settings.minSize, 1, kLargestFontSize);
  int high = std::clamp(settings.maxSize, low, kLargestFontSize);
  while (low < high) {
    const int middle = low + (high - low + 1) / 2;
    if (Fits(Break(atoms, middle, frame, settings.wrap, faces), frame))
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

float AlignedLeft(HorizontalAlignment alignment, float room, float lineWidth) {
  switch (alignment) {
    case HorizontalAlignment::Centre:
      return (room - lineWidth) / 2;
    case HorizontalAlignment::Right:
      return room - lineWidth;
    default:
      return 0;
  }
}

float AlignedTop(VerticalAlignment alignment, float room, float height) {
  switch (alignment) {
    case VerticalAlignment::Middle:
      return (room - height) / 2;
    case VerticalAlignment::Bottom:
      return room - height;
    default:
      return 0;
  }
}

size_t EndOf(const Atom& atom) { return atom.character.index + atom.character.length; }

// Glyph origins on whole pixels keep the coverage as the rasteriser drew it.
float OnPixel(float units, float scale) { return std::round(units * scale) / scale; }

// Lines, their places and the place of every character, before any glyph is drawn.
void Arrange(TextLayout& layout, const std::vector<Atom>& atoms, const Breaking& breaking, const TextSettings& settings,
             const Frame& frame) {
  // Truncation keeps the lines that fit whole, from the top.
  size_t kept = 0;
  float height = 0;
  for (; kept < breaking.ranges.size(); ++kept) {
    const float below = height + breaking.measures[kept].lineHeight * frame.lineSpacing;
    if (settings.overflow == VerticalOverflow::Truncate && below > frame.height + kFitSlack) break;
    height = below;
  }
  float top = AlignedTop(settings.vertical, frame.height, height);
  layout.height = height;

  for (size_t k = 0; k < kept; ++k) {
    const LineRange& range = breaking.ranges[k];
    const LineMeasure& measure = breaking.measures[k];
    TextLine& line = layout.lines.emplace_back();
    if (range.begin > 0) line.start = EndOf(atoms[range.begin - 1]);
    line.contentEnd = measure.contentEnd > range.begin ? EndOf(atoms[measure.contentEnd - 1]) : line.start;
    line.width = measure.width;
    line.height = measure.lineHeight * frame.lineSpacing;
    line.top = top;
    line.baseline = top + (line.height - measure.lineHeight) / 2 + measure.ascender;
    top += line.height;

    // Justification widens the spaces of a line that wrapped; the last line of a paragraph stays ragged.
    const bool wrapped = range.end < atoms.size() && atoms[range.end - 1].kind != AtomKind::LineFeed;
    const bool justified = settings.horizontal == HorizontalAlignment::Justified && wrapped &&
                           measure.innerSpaces > 0 && measure.width < frame.width;
    const float widening = justified ? (frame.width - measure.width) / static_cast<float>(measure.innerSpaces) : 0;
    if (justified) line.width = frame.width;
    line.left = AlignedLeft(settings.horizontal, frame.width, line.width);
    layout.width = std::max(layout.width, line.width);

    float x = line.left;
    for (size_t i = range.begin; i < range.end; ++i) {
      const Atom& atom = atoms[i];
      float advance = 0;
      if (atom.kind == AtomKind::Visible || atom.kind == AtomKind::Space) {
        if (i > range.begin) x += atom.kerningPerEm * AtomSize(atom, layout.fontSizeUsed);
        advance = atom.advancePerEm * AtomSize(atom, layout.fontSizeUsed);
        if (atom.kind == AtomKind::Space && i < measure.contentEnd) advance += widening;
      }
      layout.characters.push_back(
          {.index = atom.character.index, .end = EndOf(atom), .x = x, .advance = advance, .line = static_cast<int>(k)});
      x += advance;
    }
  }
}

// False when the atlas cleared itself on the way, which leaves the quads placed so far pointing at
// pixels that have gone. On the last pass those quads are dropped and the rest is still placed.
bool PlaceGlyphs(TextLayout& layout, FontLibrary& fonts, GlyphAtlas& atlas, const std::vector<Atom>& atoms,
                 const Frame& frame, bool lastPass) {
  layout.quads.clear();
  layout.atlasEpoch = atlas.Epoch();
  // The lines that are kept are the first ones, so character i is atom i.
  for (size_t i = 0; i < layout.characters.size(); ++i) {
    const CharacterBox& box = layout.characters[i];
    const Atom& atom = atoms[i];
    const float size = AtomSize(atom, layout.fontSizeUsed);
    if (atom.kind != AtomKind::Visible || size <= 0) continue;
    const int pixels = std::clamp(static_cast<int>(std::lround(size * frame.scale)), 1, atlas.LargestPixelSize());
    const AtlasGlyph glyph = atlas.Place(fonts, atom.glyph, pixels, atom.character.italic);
    if (atlas.Epoch() != layout.atlasEpoch) {
      if (!lastPass) return false;
      layout.quads.clear();
      layout.atlasEpoch = atlas.Epoch();
    }
    if (glyph.page < 0) continue;
    const float unitsPerPixel = size / static_cast<float>(pixels);
    const float x0 = OnPixel(box.x, frame.scale) + static_cast<float>(glyph.left) * unitsPerPixel;
    const float y0 =
        OnPixel(layout.lines[size_t(box.line)].baseline, frame.scale) - static_cast<float>(glyph.top) * unitsPerPixel;
    layout.quads.push_back({.x0 = x0,
                            .y0 = y0,
                            .x1 = x0 + static_cast<float>(glyph.width) * unitsPerPixel,
                            .y1 = y0 + static_cast<float>(glyph.height) * unitsPerPixel,
                            .u0 = glyph.u0,
                            .v0 = glyph.v0,
                            .u1 = glyph.u1,
                            .v1 = glyph.v1,
                            .page = glyph.page,
                            .colour = atom.character.colour});
  }
  return true;
}

}  // namespace

std::vector<size_t> TextLayout::LineStarts() const {
  std::vector<size_t> starts;
  starts.reserve(lines.size());
  for (const TextLine& line : lines) starts.push_back(line.start);
  return starts;
}

TextLayout LayoutText(FontLibrary& fonts, GlyphAtlas& atlas, TextView text, const TextSettings& settings) {
  const bool bold = settings.style == FontStyle::Bold || settings.style == FontStyle::BoldItalic;
  const bool italic = settings.style == FontStyle::Italic || settings.style == FontStyle::BoldItalic;
  const std::vector<StyledCharacter> characters =
      ReadMarkup(text, {.richText = settings.richText, .bold = bold, .italic = italic, .colour = settings.colour});
  const std::vector<Atom> atoms = MakeAtoms(fonts, characters, settings.kerning);
  FacesPerEm faces;
  for (int face = 0; face < kFontFaceCount; ++face) faces[size_t(face)] = fonts.Metrics(FontFace(face), 1);
  const Frame frame = FrameOf(settings);

  TextLayout layout;
  layout.fontSizeUsed =
      settings.bestFit ? BestFitSize(atoms, settings, frame, faces) : std::clamp(settings.size, 0, kLargestFontSize);
  Arrange(layout, atoms, Break(atoms, layout.fontSizeUsed, frame, settings.wrap, faces), settings, frame);
  int pass = 1;
  while (!PlaceGlyphs(layout, fonts, atlas, atoms, frame, pass == kPlacingPasses)) ++pass;
  return layout;
}

}  // namespace flickwell::inline platform
