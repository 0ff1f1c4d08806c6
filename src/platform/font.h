#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"

namespace flickwell::inline platform {

// The faces that the game ships, in the order a character is looked for in them: Noto Sans has no
// Arabic and Noto Sans Arabic has no Latin, so a label needs both, and DejaVu Sans fills the gaps.
enum class FontFace : uint8_t { Sans, SansBold, Arabic, ArabicBold, Fallback };
inline constexpr int kFontFaceCount = 5;

struct FontGlyph {
  FontFace face = FontFace::Sans;
  uint32_t index = 0;     // the glyph's number inside its face
  bool replaced = false;  // no face has the character, so this is the replacement glyph
};

// Vertical measures of a face at one size, in the unit that the size is given in.
struct FontMetrics {
  float ascender = 0;   // above the baseline
  float descender = 0;  // below the baseline, so negative
  float lineHeight = 0;
};

// 8-bit anti-aliased coverage, one byte a pixel, rows top to bottom without padding.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // pixels from the pen to the bitmap's left edge
  int top = 0;   // pixels from the baseline up to the bitmap's top edge
  std::vector<uint8_t> coverage;
};

// The game's faces, regular and bold.
class FontLibrary {
 public:
  // Reads NotoSans-Regular, NotoSans-Bold, NotoSansArabic-Regular, NotoSansArabic-Bold and DejaVuSans
  // (".ttf") from `folder`. Throws std::runtime_error naming the first file it can't read.
  explicit FontLibrary(const std::string& folder);
  ~FontLibrary();
  FontLibrary(FontLibrary&&) noexcept;
  FontLibrary& operator=(FontLibrary&&) noexcept;

  // Through Noto Sans, Noto Sans Arabic and DejaVu Sans; DejaVu has no bold, so bold falls back to its
  // regular face. A character that no face has gets the replacement glyph (U+FFFD).
  FontGlyph Find(char32_t character, bool bold);

  // Horizontal advance and pair kerning at `size` (pixels per em, or any unit per em). Kerning is zero
  // across faces and for faces without a kerning table.
  float Advance(FontGlyph glyph, float size);
  float Kerning(FontGlyph left, FontGlyph right, float size);

  FontMetrics Metrics(FontFace face, float size) const;

  // `sheared` slants the glyph for italics, which the game draws from the upright faces.
  GlyphBitmap Rasterise(FontGlyph glyph, int pixelSize, bool sheared);

 private:
  struct Faces;
  std::unique_ptr<Faces> faces;
};

// One texture of the atlas. `pixels` holds width x height coverage bytes and stays valid until the
// atlas next places a glyph or is cleared; upload the page again whenever `version` differs from the
// version uploaded last. Versions are never reused, not even across a clear.
struct AtlasPage {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;
  uint32_t version = 0;
};

// A glyph's bitmap in the atlas with a clear border round it. The border is drawn too: a stroke one texel
// thin then always has clear texels to blend with, and still leaves ink when its quad is under a pixel tall.
struct AtlasGlyph {
  static constexpr int kBorder = 1;  // clear texels on each side, which also keep neighbours from bleeding in
  int page = -1;                     // -1: nothing to draw (a blank glyph, or one too big for a page)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int width = 0, height = 0, left = 0, top = 0;  // as GlyphBitmap, in pixels, border included
};

struct AtlasSettings {
  int pageSize = 1024;  // pixels a side
  int maxPages = 4;     // beyond this the atlas starts again from empty
};

// Rasterised glyphs packed into pages, kept by face, glyph, pixel size and slant.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(AtlasSettings settings = {});
  ~GlyphAtlas();

  // When every page is full, the atlas clears itself and bumps its epoch: a layout made under an older
  // epoch points into pixels that have gone and must be laid out again.
  AtlasGlyph Place(FontLibrary& fonts, FontGlyph glyph, int pixelSize, bool sheared);
  void Clear();

  int PageCount() const;
  AtlasPage Page(int page) const;
  uint32_t Epoch() const;
  // Larger glyphs are drawn stretched from this size, so that one glyph always fits a page.
  int LargestPixelSize() const;

 private:
  struct Pages;
  std::unique_ptr<Pages> pages;
};

struct TextColour {
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;
  bool operator==(const TextColour&) const = default;
};

enum class FontStyle : uint8_t { Regular, Bold, Italic, BoldItalic };  // italics are sheared upright faces
enum class HorizontalAlignment : uint8_t { Left, Centre, Right, Justified };
enum class VerticalAlignment : uint8_t { Top, Middle, Bottom };
enum class VerticalOverflow : uint8_t { Overflow, Truncate };

// How a label lays its text out in its rectangle. Lengths are interface units; the label draws at
// `scale` pixels to the unit, so its glyphs are rasterised at size x scale pixels and stay sharp, while
// the layout itself does not depend on the scale.
struct TextSettings {
  FontStyle style = FontStyle::Regular;
  int size = 14;          // the font size, units per em
  float lineSpacing = 1;  // times the font's line height
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Top;
  bool wrap = true;                                        // off: lines run past the rectangle's sides
  VerticalOverflow overflow = VerticalOverflow::Overflow;  // truncation drops every line that does not fit whole
  bool bestFit = false;  // in place of `size`, the largest size in [minSize, maxSize] whose text fits
  int minSize = 10;
  int maxSize = 40;
  bool richText = false;
  bool kerning = true;
  TextColour colour;
  float scale = 1;  // pixels per unit
  float width = 0;  // the rectangle, units
  float height = 0;
};

// A quad of one glyph, in units from the rectangle's top-left corner, y growing downwards.
struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int page = 0;
  TextColour colour;
};

struct TextLine {
  // Where the line begins in the source text, in 16-bit units. The lines cut the source into pieces
  // with nothing left over: line k runs from its start to the start of line k + 1, the last one to the
  // end of the text. A line keeps the spaces where it wrapped and the line feed that ends it, and markup
  // between two lines begins the second one, so that a start never falls inside a tag.
  size_t start = 0;
  size_t contentEnd = 0;  // one past its last character that shows, before the spaces where it wrapped
  float left = 0;         // where its first character stands, after alignment
  float width = 0;        // without the spaces where it wrapped
  float top = 0;          // from the rectangle's top, after alignment
  float height = 0;       // the line height times the spacing
  float baseline = 0;     // from the rectangle's top
};

// Where one character of the source stands; markup has none.
struct CharacterBox {
  size_t index = 0;  // first 16-bit unit in the source
  size_t end = 0;    // one past its last unit
  float x = 0;
  float advance = 0;
  int line = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  std::vector<TextLine> lines;           // an empty text still has one line; truncation may leave none
  std::vector<CharacterBox> characters;  // in source order
  int fontSizeUsed = 0;                  // the best-fit size, or the size asked for
  float width = 0;                       // of the widest line
  float height = 0;                      // of all lines
  uint32_t atlasEpoch = 0;               // lay the text out again when the atlas has moved on from this

  std::vector<size_t> LineStarts() const;
};

// Markup (with `richText`): <b> </b> <i> </i> <size=N> </size> <color=#RRGGBB> <color=#RRGGBBAA>
// <color=name> </color>, the value optionally in double quotes. A tag that can't be read, or closes
// nothing, is shown as text. A colour replaces the label's red, green and blue and multiplies its alpha,
// so a transparent label stays transparent. Sizes in tags are absolute and do not follow best fit.
// Lines break at spaces and after hyphens, a word longer than the line between characters, and always at
// a line feed; a carriage return is invisible.
TextLayout LayoutText(FontLibrary& fonts, GlyphAtlas& atlas, TextView text, const TextSettings& settings);

// For an input field's caret: where the caret stands before the character at `index` (after the
// last one for the text's length or beyond). `line` is -1 when no line is laid out.
struct CaretPlace {
  float x = 0;
  int line = -1;
};
CaretPlace CaretAt(const TextLayout& layout, size_t index);

// The caret index nearest to a point in the rectangle.
size_t IndexAt(const TextLayout& layout, float x, float y);

}  // namespace flickwell::inline platform
