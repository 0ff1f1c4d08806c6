#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_inputs.h"
#include "platform/bidi.h"
#include "platform/font.h"

namespace flickwell::fuzz {
namespace {

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// The build copies the fonts beside the programs: bin/../resources/fonts.
FontLibrary& Fonts() {
  static FontLibrary fonts(
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "resources" / "fonts").string());
  return fonts;
}

// Reads the settings; past the input's end every read gives zero.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : at(data), end(data + size) {}
  std::uint8_t Byte() { return at == end ? 0 : *at++; }
  std::string Rest() { return std::string(reinterpret_cast<const char*>(at), end - at); }

 private:
  const std::uint8_t* at;
  const std::uint8_t* end;
};

// Lays out as a label does: a plain text that holds right-to-left letters is wrapped in reading order and
// then put in display order.
// `laid` is the text as it was laid out at last.
TextLayout Lay(GlyphAtlas& atlas, const Text& text, TextSettings settings, bool shaped, bool diacritics, Text& laid) {
  laid = text;
  if (!shaped || settings.richText || !HasRightToLeft(text)) return LayoutText(Fonts(), atlas, text, settings);
  if (settings.bestFit) {
    settings.size = LayoutText(Fonts(), atlas, JoinArabicLetters(text, diacritics), settings).fontSizeUsed;
    settings.bestFit = false;
  }
  laid = WrapForDisplay(
      text, [&](const Text& joined) { return LayoutText(Fonts(), atlas, joined, settings).LineStarts(); }, diacritics);
  return LayoutText(Fonts(), atlas, laid, settings);
}

bool Finite(float value) { return std::isfinite(value); }

// The layout of `text` keeps to its box and accounts for every unit of the source.
void Check(const TextLayout& layout, const Text& text, const TextSettings& settings) {
  constexpr float kSlack = 0.01f;
  // Best fit keeps to its range, which sizes below 1 can't make wider.
  if (settings.bestFit && settings.minSize <= settings.maxSize &&
      (layout.fontSizeUsed < std::max(settings.minSize, 1) || layout.fontSizeUsed > std::max(settings.maxSize, 1)))
    Fault("best fit chose size " + std::to_string(layout.fontSizeUsed));
  if (layout.lines.empty() && settings.overflow != VerticalOverflow::Truncate) Fault("a layout without a line");
  size_t start = 0;
  for (size_t k = 0; k < layout.lines.size(); ++k) {
    const TextLine& line = layout.lines[k];
    if ((k == 0 && settings.overflow != VerticalOverflow::Truncate && line.start != 0) || line.start < start ||
        line.start > text.size() || line.contentEnd < line.start || line.contentEnd > text.size())
      Fault("line " + std::to_string(k) + " does not cut the text in order");
    start = line.start;
    if (!Finite(line.left) || !Finite(line.width) || !Finite(line.top) || !Finite(line.height) || line.width < -kSlack)
      Fault("line " + std::to_string(k) + " has measures that are no numbers");
    // A line wider than the box is one character that can't be cut (with any invisible ones beside it); it alone
    // may stand outside.
    int shown = 0;
    for (const CharacterBox& box : layout.characters)
      if (box.line == static_cast<int>(k) && box.index < line.contentEnd && box.advance > 0) ++shown;
    const float room = settings.width + kSlack * (1 + settings.width);
    if (settings.wrap && settings.width > 0 && shown > 1 && line.width > room)
      Fault("line " + std::to_string(k) + " is " + std::to_string(line.width) + " wide in a box of " +
            std::to_string(settings.width));
    if (settings.wrap && settings.width > 0 && line.width <= room &&
        (line.left < -kSlack * (1 + settings.width) || line.left + line.width > room))
      Fault("line " + std::to_string(k) + " stands outside its box");
    if (settings.overflow == VerticalOverflow::Truncate && settings.height >= 0 &&
        line.top + line.height > settings.height + kSlack * (1 + settings.height))
      Fault("a truncated layout keeps line " + std::to_string(k) + ", which does not fit");
  }
  size_t previous = 0;
  for (const CharacterBox& box : layout.characters) {
    if (box.index < previous || box.end <= box.index || box.end > text.size() || box.line < 0 ||
        box.line >= static_cast<int>(layout.lines.size()) || !Finite(box.x) || !Finite(box.advance))
      Fault("a character box out of the text or its lines");
    previous = box.end;
  }
  for (const GlyphQuad& quad : layout.quads)
    if (!Finite(quad.x0) || !Finite(quad.x1) || !Finite(quad.y0) || !Finite(quad.y1)) Fault("a glyph at no number");
  for (float x : {-1.0f, 0.0f, settings.width / 2, settings.width + 1}) {
    if (IndexAt(layout, x, settings.height / 2) > text.size()) Fault("a caret beyond the text");
  }
  for (size_t index : {size_t{0}, text.size() / 2, text.size(), text.size() + 1}) CaretAt(layout, index);
}

}  // namespace

void TextLayoutInput(const std::uint8_t* data, std::size_t size) {
  Reader input(data, size);
  TextSettings settings;
  const std::uint8_t flags = input.Byte();
  settings.style = static_cast<FontStyle>(flags % 4);
  settings.horizontal = static_cast<HorizontalAlignment>((flags >> 2) % 4);
  settings.vertical = static_cast<VerticalAlignment>((flags >> 4) % 3);
  settings.wrap = (flags & 0x40) == 0;
  settings.overflow = flags & 0x80 ? VerticalOverflow::Truncate : VerticalOverflow::Overflow;
  const std::uint8_t more = input.Byte();
  settings.bestFit = more & 1;
  settings.richText = more & 2;
  settings.kerning = (more & 4) == 0;
  const bool shaped = more & 8;
  const bool diacritics = more & 16;
  const bool units = more & 32;  // the text as raw 16-bit units, lone surrogates and all
  settings.size = input.Byte() - 8;
  settings.minSize = input.Byte() % 64 - 4;
  settings.maxSize = input.Byte() % 128 - 4;
  settings.lineSpacing = (input.Byte() - 32) / 16.0f;
  settings.scale = input.Byte() % 16 / 4.0f + 0.25f;
  settings.width = (input.Byte() * 256 + input.Byte()) / 16.0f - 16;
  settings.height = (input.Byte() * 256 + input.Byte()) / 16.0f - 16;
  const std::string rest = input.Rest();
  Text text;
  if (units) {
    for (size_t i = 0; i + 1 < rest.size(); i += 2)
      text += static_cast<char16_t>(static_cast<std::uint8_t>(rest[i]) | static_cast<std::uint8_t>(rest[i + 1]) << 8);
  } else {
    text = ToText(rest);
  }
  GlyphAtlas atlas(AtlasSettings{.pageSize = 256, .maxPages = 2});
  Text laid;
  const TextLayout layout = Lay(atlas, text, settings, shaped, diacritics, laid);
  Check(layout, laid, settings);
}

}  // namespace flickwell::fuzz
