#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace flickwell::inline platform {
namespace {

constexpr const char* kFaceFiles[kFontFaceCount] = {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf",
                                                    "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf",
                                                    "DejaVuSans.ttf"};
constexpr FontFace kRegularChain[] = {FontFace::Sans, FontFace::Arabic, FontFace::Fallback};
constexpr FontFace kBoldChain[] = {FontFace::SansBold, FontFace::ArabicBold, FontFace::Fallback};
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastCharacter = 0x10FFFF;

// A slant of about 11 degrees, in 16.16 fixed point: what an upright face needs to pass for italic.
constexpr FT_Fixed kItalicShear = 0x3333;
// FreeType would try to allocate whatever it is asked for; the atlas never needs more than this.
constexpr int kLargestRasterPixels = 2048;

// The Arabic faces declare room for stacked marks, which the game drops: a line of them would stand half as
// tall again as a Latin line, and every Arabic screen would outgrow its layout. Their lines are measured on
// their letters instead, from the top of the tallest to the foot of the deepest (the base letters and their
// presentation forms, ligatures included), as the Latin face's line runs from its ascender to its descender.
constexpr char32_t kLetterRanges[][2] = {{0x0621, 0x064A}, {0xFE80, 0xFEFC}};

FontMetrics LetterMetrics(FT_Face face) {
  FT_Pos top = 0, bottom = 0;
  for (const auto& [first, last] : kLetterRanges) {
    for (char32_t character = first; character <= last; ++character) {
      const FT_UInt index = FT_Get_Char_Index(face, character);
      if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE)) continue;
      const FT_Glyph_Metrics& metrics = face->glyph->metrics;
      top = std::max(top, metrics.horiBearingY);
      bottom = std::min(bottom, metrics.horiBearingY - metrics.height);
    }
  }
  // A face without those letters keeps what it declares.
  if (top <= 0) {
    return {.ascender = static_cast<float>(face->ascender),
            .descender = static_cast<float>(face->descender),
            .lineHeight = static_cast<float>(face->height)};
  }
  return {.ascender = static_cast<float>(top),
          .descender = static_cast<float>(bottom),
          .lineHeight = static_cast<float>(top - bottom)};
}

bool IsSurrogate(char32_t character) { return character >= 0xD800 && character <= 0xDFFF; }

uint64_t GlyphKey(FontGlyph glyph) { return uint64_t(glyph.face) << 32 | glyph.index; }

}  // namespace

struct FontLibrary::Faces {
  FT_Library library = nullptr;
  std::array<FT_Face, kFontFaceCount> face{};
  std::array<std::unordered_map<char32_t, FontGlyph>, 2> found;  // regular, bold
  std::unordered_map<uint64_t, FT_Fixed> advances;               // font units
  std::array<FontGlyph, 2> replacement;
  // In font units; the Arabic faces' own are measured on their letters (see LetterMetrics).
  std::array<FontMetrics, kFontFaceCount> units{};

  ~Faces() {
    for (FT_Face one : face) {
      if (one) FT_Done_Face(one);
    }
    if (library) FT_Done_FreeType(library);
  }

  FT_Face Of(FontGlyph glyph) const { return face[static_cast<size_t>(glyph.face)]; }

  float PerUnit(FontFace which, float size) const {
    return size / static_cast<float>(face[static_cast<size_t>(which)]->units_per_EM);
  }

  std::optional<FontGlyph> Search(char32_t character, bool bold) const {
    if (character > kLastCharacter || IsSurrogate(character)) return std::nullopt;
    for (FontFace which : bold ? kBoldChain : kRegularChain) {
      if (FT_UInt index = FT_Get_Char_Index(face[static_cast<size_t>(which)], character)) {
        return FontGlyph{.face = which, .index = index};
      }
    }
    return std::nullopt;
  }
};

FontLibrary::FontLibrary(const std::string& folder) : faces(std::make_unique<Faces>()) {
  if (FT_Init_FreeType(&faces->library)) throw std::runtime_error("FreeType did not start");
  for (int i = 0; i < kFontFaceCount; ++i) {
    const std::string path = folder + "/" + kFaceFiles[i];
    if (FT_New_Face(faces->library, path.c_str(), 0, &faces->face[i]) || !FT_IS_SCALABLE(faces->face[i])) {
      throw std::runtime_error("Can't read the font " + path);
    }
  }
  for (int i = 0; i < kFontFaceCount; ++i) {
    const FT_Face face = faces->face[i];
    const auto which = static_cast<FontFace>(i);
    faces->units[i] = which == FontFace::Arabic || which == FontFace::ArabicBold
                          ? LetterMetrics(face)
                          : FontMetrics{.ascender = static_cast<float>(face->ascender),
                                        .descender = static_cast<float>(face->descender),
                                        .lineHeight = static_cast<float>(face->height)};
  }
  for (bool bold : {false, true}) {
    // Every face in the chain lacks U+FFFD only in a broken install; glyph 0 is then the face's own box.
    faces->replacement[bold] = faces->Search(kReplacementCharacter, bold).value_or(FontGlyph{});
    faces->replacement[bold].replaced = true;
  }
}

FontLibrary::~FontLibrary() = default;
FontLibrary::FontLibrary(FontLibrary&&) noexcept = default;
FontLibrary& FontLibrary::operator=(FontLibrary&&) noexcept = default;

FontGlyph FontLibrary::Find(char32_t character, bool bold) {
  auto& known = faces->found[bold];
  if (auto it = known.find(character); it != known.end()) return it->second;
  const FontGlyph glyph = faces->Search(character, bold).value_or(faces->replacement[bold]);
  known.emplace(character, glyph);
  return glyph;
}

float FontLibrary::Advance(FontGlyph glyph, float size) {
  auto [it, added] = faces->advances.try_emplace(GlyphKey(glyph), 0);
  if (added && FT_Get_Advance(faces->Of(glyph), glyph.index, FT_LOAD_NO_SCALE, &it->second)) it->second = 0;
  return static_cast<float>(it->second) * faces->PerUnit(glyph.face, size);
}

float FontLibrary::Kerning(FontGlyph left, FontGlyph right, float size) {
  FT_Face face = faces->Of(left);
  if (left.face != right.face || !FT_HAS_KERNING(face)) return 0;
  FT_Vector delta{};
  if (FT_Get_Kerning(face, left.index, right.index, FT_KERNING_UNSCALED, &delta)) return 0;
  return static_cast<float>(delta.x) * faces->PerUnit(left.face, size);
}

FontMetrics FontLibrary::Metrics(FontFace which, float size) const {
  const FontMetrics& units = faces->units[static_cast<size_t>(which)];
  const float perUnit = faces->PerUnit(which, size);
  return {.ascender = units.ascender * perUnit,
          .descender = units.descender * perUnit,
          .lineHeight = units.lineHeight * perUnit};
}

GlyphBitmap FontLibrary::Rasterise(FontGlyph glyph, int pixelSize, bool sheared) {
  GlyphBitmap bitmap;
  FT_Face face = faces->Of(glyph);
  if (pixelSize < 1 || FT_Set_Pixel_Sizes(face, 0, std::min(pixelSize, kLargestRasterPixels))) return bitmap;
  FT_Matrix shear{.xx = 0x10000, .xy = kItalicShear, .yx = 0, .yy = 0x10000};
  FT_Set_Transform(face, sheared ? &shear : nullptr, nullptr);
  const bool drawn =
      !FT_Load_Glyph(face, glyph.index, FT_LOAD_TARGET_LIGHT) && !FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
  FT_Set_Transform(face, nullptr, nullptr);
  const FT_Bitmap& source = face->glyph->bitmap;
  if (!drawn || source.pixel_mode != FT_PIXEL_MODE_GRAY || !source.buffer) return bitmap;

  bitmap.width = static_cast<int>(source.width);
  bitmap.height = static_cast<int>(source.rows);
  bitmap.left = face->glyph->bitmap_left;
  bitmap.top = face->glyph->bitmap_top;
  bitmap.coverage.resize(size_t(bitmap.width) * size_t(bitmap.height));
  for (int row = 0; row < bitmap.height; ++row) {
    // A negative pitch stores the rows bottom up.
    const unsigned char* from = source.pitch >= 0 ? source.buffer + row * source.pitch
                                                  : source.buffer + (bitmap.height - 1 - row) * -source.pitch;
    std::memcpy(bitmap.coverage.data() + size_t(row) * size_t(bitmap.width), from, size_t(bitmap.width));
  }
  return bitmap;
}

}  // namespace flickwell::inline platform
