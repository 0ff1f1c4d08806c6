/*
 * Checks text from font lookup to pixels, using the real font files. FontLibrary picks a face and
 * glyph for each character, GlyphAtlas keeps the drawn glyphs on pages, and LayoutText turns a
 * string into lines, characters and quads that point into those pages. Expected sizes are mostly
 * measured with the same fonts through WidthOf and Metrics, so few numbers depend on a particular
 * font file. Quads are only good for the atlas they were laid out with, and only until its epoch
 * changes; tests that look at pixels therefore keep an atlas of their own.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace flickwell {
namespace {

// The build copies the fonts beside the programs: bin/../resources/fonts.
std::string FontFolder() {
  // The link leads to the running program, so the fonts are found from any working directory: for
  // bin/tests the first parent is bin, and the second is the folder that holds resources.
  const auto program = std::filesystem::read_symlink("/proc/self/exe");
  return (program.parent_path().parent_path() / "resources" / "fonts").string();
}

FontLibrary& Fonts() {
  // Loaded on first use and shared by the tests, so the font files are read once for the whole
  // run.
  static FontLibrary fonts(FontFolder());
  return fonts;
}

constexpr int kSize = 20;

// The atlas ends with this call, so the quads' pages and texture coordinates lead nowhere
// afterwards. Use the result for places, sizes, counts and colours only.
TextLayout Lay(TextView text, TextSettings settings) {
  GlyphAtlas atlas;
  return LayoutText(Fonts(), atlas, text, settings);
}

// Measured without wrapping, so the whole text stands on one line unless it holds a line feed, in
// which case only the first line counts.
float WidthOf(TextView text, int size = kSize) { return Lay(text, {.size = size, .wrap = false}).lines.at(0).width; }

// What lies between one line's start and the next: what a right-to-left fixer reads back.
std::vector<Text> LineTexts(TextView text, const TextLayout& layout) {
  std::vector<Text> pieces;
  for (size_t k = 0; k < layout.lines.size(); ++k) {
    // A line runs up to the start of the next, so the blanks or the line feed that end it belong
    // to it, and the pieces add up to the whole text.
    const size_t end = k + 1 < layout.lines.size() ? layout.lines[k + 1].start : text.size();
    pieces.emplace_back(text.substr(layout.lines[k].start, end - layout.lines[k].start));
  }
  return pieces;
}

TEST(FontLibrary, FindsEveryCharacterThroughTheFallbackChain) {
  const struct {
    char32_t character;
    bool bold;
    FontFace face;
    bool replaced;
  } cases[] = {{U'A', false, FontFace::Sans, false},
               {U'A', true, FontFace::SansBold, false},
               {U'я', false, FontFace::Sans, false},
               {U'ع', false, FontFace::Arabic, false},
               {U'ع', true, FontFace::ArabicBold, false},
               {0xFEDF, false, FontFace::Arabic, false},
               {U'😀', true, FontFace::Fallback, false},
               {U'🚀', false, {}, true},
               {0x0378, false, {}, true},
               {0xD800, false, {}, true},
               {0x110000, false, {}, true}};
  // Characters that no face has, surrogates and values past 0x10FFFF must all come out as the
  // glyph of U+FFFD.
  const FontGlyph replacement = Fonts().Find(0xFFFD, false);
  for (const auto& c : cases) {
    const FontGlyph glyph = Fonts().Find(c.character, c.bold);
    EXPECT_EQ(glyph.replaced, c.replaced) << std::hex << uint32_t(c.character);
    if (c.replaced) {
      EXPECT_EQ(glyph.face, replacement.face);
      EXPECT_EQ(glyph.index, replacement.index);
    } else {
      EXPECT_EQ(glyph.face, c.face) << std::hex << uint32_t(c.character);
    }
    // Index 0 is a font's own "missing glyph" box, so even a replaced character must have another
    // index.
    EXPECT_NE(glyph.index, 0u) << std::hex << uint32_t(c.character);
    EXPECT_GT(Fonts().Advance(glyph, kSize), 0) << std::hex << uint32_t(c.character);
    const GlyphBitmap bitmap = Fonts().Rasterise(glyph, kSize, false);
    // Coverage goes up to 255; a peak above 200 shows that the glyph was really drawn and the
    // bitmap isn't blank or faint.
    EXPECT_GT(*std::max_element(bitmap.coverage.begin(), bitmap.coverage.end()), 200)
        << std::hex << uint32_t(c.character);
  }
}

TEST(FontLibrary, ScalesMetricsAndNamesTheFileItCannotRead) {
  const FontMetrics small = Fonts().Metrics(FontFace::Sans, 10);
  const FontMetrics large = Fonts().Metrics(FontFace::Sans, 20);
  EXPECT_FLOAT_EQ(large.lineHeight, 2 * small.lineHeight);
  EXPECT_GT(small.ascender, 0);
  // The descender is negative, as it lies below the baseline, so subtracting it from the ascender
  // gives the full height.
  EXPECT_LT(small.descender, 0);
  // An Arabic line is measured on its letters: about as tall as a Latin one, not half as tall again (the room
  // the face declares for stacked marks, which are dropped), so a screen keeps its layout in Arabic.
  for (FontFace arabic : {FontFace::Arabic, FontFace::ArabicBold}) {
    const FontMetrics measured = Fonts().Metrics(arabic, 10);
    EXPECT_GT(measured.lineHeight, 0.9f * small.lineHeight);
    EXPECT_LT(measured.lineHeight, 1.15f * small.lineHeight);
    EXPECT_FLOAT_EQ(measured.lineHeight, measured.ascender - measured.descender);
  }
  try {
    FontLibrary missing("/nonexistent");
    // Reached only if the constructor didn't throw, which would otherwise let the test pass
    // unnoticed.
    ADD_FAILURE() << "loaded fonts from nowhere";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("NotoSans-Regular.ttf"), std::string::npos) << error.what();
  }
}

// Blanks at a break stay with the line they end, so "cat   cat" breaks at 6. A hyphen allows a
// break after it, as in "well-known" at 5, but not when it opens a word: "-5 -5" breaks at the
// space. A word that is too long is cut where it stops fitting. A line feed at the end opens one
// more, empty line. Starts count UTF-16 units, so two emoji take up four.
TEST(LayoutText, WrapsAtSpacesAfterHyphensAndInsideLongWords) {
  const struct {
    TextView text;
    TextView fits;  // the rectangle is as wide as this
    std::vector<size_t> starts;
  } cases[] = {
      {u"cat dog", u"cat dog", {0}},   {u"cat dog", u"cat do", {0, 4}},
      {u"cat", u"cat dog", {0}},       {u"cat   cat", u"cat", {0, 6}},
      {u"cat   ", u"cat", {0}},        {u"well-known", u"well-kn", {0, 5}},
      {u"-5 -5", u"-5", {0, 3}},       {u"abcdefghij", u"abcd", {0, 4, 8}},
      {u"ab\ncd", u"abcdef", {0, 3}},  {u"ab\n", u"abcdef", {0, 3}},
      {u"\n\n", u"abcdef", {0, 1, 2}}, {u"", u"abcdef", {0}},
      {u"😀😀😀😀😀", u"😀😀", {0, 4, 8}},    {u"            cat", u"cat", {0, 12}},
  };
  for (const auto& c : cases) {
    const float width = WidthOf(c.fits);
    const TextLayout layout = Lay(c.text, {.size = kSize, .width = width, .height = 500});
    EXPECT_EQ(layout.LineStarts(), c.starts) << ToUtf8(c.text);
    // The hanging blanks aren't part of a line's width, or "cat   cat" in the width of "cat" would
    // fail here.
    for (const TextLine& line : layout.lines) EXPECT_LE(line.width, width + 0.01f) << ToUtf8(c.text);
  }
  EXPECT_FLOAT_EQ(Lay(u"cat   ", {.size = kSize, .width = WidthOf(u"cat")}).width, WidthOf(u"cat"));
  EXPECT_EQ(Lay(u"cat dog cow", {.size = kSize, .wrap = false, .width = 1}).lines.size(), 1u);
}

TEST(LayoutText, LineStartsCutTheTextIntoItsLines) {
  const Text text = u"alpha bravo delta gamma sigma omega";
  // The widest of the three pairs, so that each pair fits on a line of its own.
  const float width = std::max({WidthOf(u"alpha bravo"), WidthOf(u"delta gamma"), WidthOf(u"sigma omega")});
  const float lineHeight = Fonts().Metrics(FontFace::Sans, kSize).lineHeight;
  TextSettings settings{.size = kSize, .vertical = VerticalAlignment::Bottom, .width = width, .height = 100};
  const TextLayout layout = Lay(text, settings);
  EXPECT_EQ(layout.LineStarts(), (std::vector<size_t>{0, 12, 24}));
  EXPECT_EQ(LineTexts(text, layout), (std::vector<Text>{u"alpha bravo ", u"delta gamma ", u"sigma omega"}));
  // "delta gamma" takes units 12 to 22, so its content ends at 23, and the blank at 23 brings the
  // next start to 24.
  EXPECT_EQ(layout.lines[1].contentEnd, 23u);
  EXPECT_NEAR(layout.height, 3 * lineHeight, 0.01f);
  // Bottom alignment puts the spare height above the first line.
  EXPECT_NEAR(layout.lines[0].top, 100 - 3 * lineHeight, 0.01f);
  EXPECT_NEAR(layout.lines[2].top + layout.lines[2].height, 100, 0.01f);

  settings.lineSpacing = 1.5f;
  EXPECT_NEAR(Lay(text, settings).lines[1].height, 1.5f * lineHeight, 0.01f);

  // Arabic, as the shaping routine hands it over: the pieces still add up to the whole text.
  const Text arabic = u"ﻣﺮﺣﺒﺎ ﺑﻜﻢ ﻓﻲ ﺍﻟﻠﻌﺒﺔ ﺍﻟﺠﺪﻳﺪﺓ ﻣﻊ ﺍﻷﺻﺪﻗﺎﺀ";
  // These letters are already joined and in display order, so the layout only has to break them
  // into lines, not shape them.
  const TextLayout wrapped = Lay(arabic, {.size = kSize, .width = WidthOf(u"ﻣﺮﺣﺒﺎ ﺑﻜﻢ ﻓﻲ"), .height = 100});
  ASSERT_GE(wrapped.lines.size(), 3u);
  Text joined;
  for (const Text& piece : LineTexts(arabic, wrapped)) joined += piece;
  EXPECT_EQ(joined, arabic);
  EXPECT_EQ(wrapped.quads.size(), arabic.size() - 6);  // every letter drawn, spaces not
}

TEST(LayoutText, BestFitTakesTheLargestSizeThatFits) {
  const Text longText = u"Which planet has the most moons, and how many of them were found in the last ten years?";
  TextSettings settings{.bestFit = true, .minSize = 8, .maxSize = 40, .width = 200, .height = 60};
  const int size = Lay(longText, settings).fontSizeUsed;
  // Strictly between the limits, so that it is the fit that decides here and not minSize or
  // maxSize.
  EXPECT_GT(size, 8);
  EXPECT_LT(size, 40);
  TextSettings fixed = settings;
  fixed.bestFit = false;
  fixed.size = size;
  EXPECT_LE(Lay(longText, fixed).height, 60);
  // One size more must be too tall; together with the check above this pins down the largest size
  // that fits.
  fixed.size = size + 1;
  EXPECT_GT(Lay(longText, fixed).height, 60);

  // The quiz measures with the scale at 1 and shows at the screen's scale: both must agree.
  settings.scale = 3;
  EXPECT_EQ(Lay(longText, settings).fontSizeUsed, size);
  EXPECT_EQ(Lay(u"Yes", settings).fontSizeUsed, 40);
  // Nothing fits in a width of 5. The result is then minSize, and the text overflows instead of
  // vanishing.
  settings.width = 5;
  EXPECT_EQ(Lay(longText, settings).fontSizeUsed, 8);
}

TEST(LayoutText, AlignsAndTruncatesLinesInTheRectangle) {
  const float wide = WidthOf(u"ab cd");
  const float narrow = WidthOf(u"ab");
  const struct {
    HorizontalAlignment alignment;
    float left;
  } horizontal[] = {{HorizontalAlignment::Left, 0},
                    {HorizontalAlignment::Centre, (100 - narrow) / 2},
                    {HorizontalAlignment::Right, 100 - narrow}};
  for (const auto& c : horizontal) {
    const TextLayout layout = Lay(u"ab", {.size = kSize, .horizontal = c.alignment, .width = 100, .height = 50});
    EXPECT_NEAR(layout.lines[0].left, c.left, 0.01f) << int(c.alignment);
    EXPECT_NEAR(CaretAt(layout, 0).x, c.left, 0.01f) << int(c.alignment);
  }
  // The rectangle is 10 wider than "ab cd", which leaves no room for "ef". The spare 10 goes into
  // the gap, so the "d", character 4, ends at the right edge. The last line keeps its natural
  // width.
  const TextLayout justified =
      Lay(u"ab cd ef", {.size = kSize, .horizontal = HorizontalAlignment::Justified, .width = wide + 10});
  ASSERT_EQ(justified.lines.size(), 2u);
  EXPECT_NEAR(justified.lines[0].width, wide + 10, 0.01f);
  EXPECT_NEAR(justified.characters[4].x + justified.characters[4].advance, wide + 10, 0.01f);
  EXPECT_NEAR(justified.lines[1].width, WidthOf(u"ef"), 0.01f);

  const float lineHeight = Fonts().Metrics(FontFace::Sans, kSize).lineHeight;
  const Text threeLines = u"ab\ncd\nef";
  TextSettings settings{
      .size = kSize, .vertical = VerticalAlignment::Middle, .width = 100, .height = 2.5f * lineHeight};
  EXPECT_EQ(Lay(threeLines, settings).lines.size(), 3u);
  // Three lines in a height of 2.5 stick out by the same amount above and below: (2.5 - 3) / 2 =
  // -0.25 of a line.
  EXPECT_NEAR(Lay(threeLines, settings).lines[0].top, -0.25f * lineHeight, 0.01f);
  settings.overflow = VerticalOverflow::Truncate;
  const TextLayout truncated = Lay(threeLines, settings);
  EXPECT_EQ(truncated.LineStarts(), (std::vector<size_t>{0, 3}));
  EXPECT_EQ(truncated.quads.size(), 4u);
  // With the third line dropped, the two left are centred afresh: (2.5 - 2) / 2 = 0.25 of a line.
  EXPECT_NEAR(truncated.lines[0].top, 0.25f * lineHeight, 0.01f);
  // Less than one line high, so under Truncate not even the first line stays.
  settings.height = lineHeight / 2;
  EXPECT_TRUE(Lay(threeLines, settings).lines.empty());
}

// Counts characters, blanks included, where quads count only what is drawn. Tags that were
// understood aren't counted.
size_t Shown(const TextLayout& layout) { return layout.characters.size(); }

TEST(LayoutText, MarkupStylesRunsAndShowsWhatItCannotReadAsText) {
  const TextSettings rich{.size = kSize, .richText = true, .colour = {10, 20, 30, 255}, .width = 500, .height = 100};
  const TextLayout bold = Lay(u"<b>Bold</b> text", rich);
  EXPECT_EQ(Shown(bold), 9u);
  // Indices refer to the text as passed in, tags included: the "B" comes after the three units of
  // "<b>".
  EXPECT_EQ(bold.characters[0].index, 3u);
  EXPECT_GT(bold.width, WidthOf(u"Bold text") + 1);
  // Italics are the same glyphs drawn slanted, so the advances, and with them the width, stay the
  // same.
  EXPECT_NEAR(Lay(u"<i>Bold</i> text", rich).width, WidthOf(u"Bold text"), 0.01f);

  // Names work with or without quotes, eight hex digits end in the alpha (80 is 128), and a tag
  // left open holds to the end of the text.
  const TextLayout coloured = Lay(u"<color=red>R</color>G<color=#00FF0080>B</color><color=\"navy\">N", rich);
  ASSERT_EQ(coloured.quads.size(), 4u);
  EXPECT_EQ(coloured.quads[0].colour, (TextColour{255, 0, 0, 255}));
  EXPECT_EQ(coloured.quads[1].colour, rich.colour);
  EXPECT_EQ(coloured.quads[2].colour, (TextColour{0, 255, 0, 128}));
  EXPECT_EQ(coloured.quads[3].colour, (TextColour{0, 0, 128, 255}));
  TextSettings hidden = rich;
  hidden.colour.alpha = 0;
  // A text faded out through its settings must hide its coloured runs too, though "red" by itself
  // is opaque.
  for (const GlyphQuad& quad : Lay(u"<color=red>R</color>G", hidden).quads) EXPECT_EQ(quad.colour.alpha, 0);

  const TextLayout sized = Lay(u"<size=40>A</size>A", rich);
  // The tallest run sets the height of the line, even where smaller text follows on it.
  EXPECT_NEAR(sized.lines[0].height, Fonts().Metrics(FontFace::Sans, 40).lineHeight, 0.01f);
  EXPECT_GT(sized.quads[0].y1 - sized.quads[0].y0, 1.5f * (sized.quads[1].y1 - sized.quads[1].y0));

  // A tag that can't be read is shown letter by letter: "<size=0>x" gives 9 characters. The same
  // goes for a closing tag with nothing to close. In "<<b>x" only the first "<" is text, for "<b>"
  // after it is a good tag, which leaves 2. A good tag left open, as in "a<b>b", is still hidden.
  const struct {
    TextView text;
    size_t shown;
  } broken[] = {{u"<b", 2},        {u"</b>x", 5},       {u"<color=nope>x", 13}, {u"<color=#12345>x", 15},
                {u"<size=0>x", 9}, {u"<size=2x>x", 10}, {u"<u>x</u>", 8},       {u"<>", 2},
                {u"<<b>x", 2},     {u"a<b>b", 2},       {u"</color>", 8}};
  for (const auto& c : broken) EXPECT_EQ(Shown(Lay(c.text, rich)), c.shown) << ToUtf8(c.text);
  TextSettings plain = rich;
  plain.richText = false;
  EXPECT_EQ(Shown(Lay(u"<b>x</b>", plain)), 8u);

  // Tags count in the line starts, and one between two lines begins the second.
  TextSettings narrow = rich;
  narrow.width = WidthOf(u"one");
  // "<i>one</i> " is 3 + 3 + 4 + 1 = 11 units long, so the second line starts at 11.
  EXPECT_EQ(Lay(u"<i>one</i> two", narrow).LineStarts(), (std::vector<size_t>{0, 11}));
  EXPECT_EQ(Lay(u"one <i>two</i>", narrow).LineStarts(), (std::vector<size_t>{0, 4}));
}

TEST(LayoutText, SurvivesBrokenAndRunawayInput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Mixed scripts, a hyphen and a line feed, repeated one unit short: each round leaves the emoji's first
  // half without its second.
  const Text pattern = u"word-\nﻣﺮﺣﺒﺎ Карром 😀";
  Text huge;
  // Taking the index modulo one less than the pattern's size skips its last unit, the second half
  // of the emoji.
  for (size_t i = 0; i < 20000; ++i) huge += pattern[i % (pattern.size() - 1)];
  const struct {
    Text text;
    TextSettings settings;
    // Lone surrogate halves and characters that no face has count as one quad each, the
    // replacement glyph; blanks, line ends and invisible marks count as none.
    size_t quads;  // or SIZE_MAX for any number
  } cases[] = {
      {Text{u'a', 0xD800, u'b'}, {.width = 100}, 3},
      {Text{0xDC00, 0xD800}, {.width = 100}, 2},
      {Text{u'a', u'b', 0xD83D}, {.width = 100}, 3},
      {u"ab 🚀 \x0378", {.width = 100}, 4},
      {u"a\u200F\uFEFFb\r\n", {.width = 100}, 2},
      {u"abc def", {.size = 0, .width = 100}, 0},
      {u"abc def", {.size = -5, .width = 100}, 0},
      {u"abc def", {.width = 0, .height = 0}, 6},
      {u"abc def", {.size = 100000, .scale = nan, .width = nan, .height = nan}, 6},
      {u"abc def", {.lineSpacing = nan, .scale = 0, .width = 1e30f}, 6},
      {u"abc def", {.bestFit = true, .minSize = 50, .maxSize = 5, .width = 10, .height = 10}, 6},
      {u"abc def", {.bestFit = true, .minSize = -3, .maxSize = 1 << 30, .width = 1e30f, .height = 1e30f}, 6},
      {huge, {.width = 0}, SIZE_MAX},
      {huge, {.bestFit = true, .richText = true, .width = 300, .height = 300}, SIZE_MAX},
  };
  for (const auto& c : cases) {
    const TextLayout layout = Lay(c.text, c.settings);
    const std::string name = ToUtf8(c.text.substr(0, 16));
    if (c.quads != SIZE_MAX) {
      EXPECT_EQ(layout.quads.size(), c.quads) << name;
    }
    // Even a size of 0, which draws nothing, has to give a line, since a caret still needs
    // somewhere to stand.
    ASSERT_FALSE(layout.lines.empty()) << name;
    EXPECT_EQ(layout.lines[0].start, 0u) << name;
    for (size_t k = 1; k < layout.lines.size(); ++k) {
      const size_t start = layout.lines[k].start;
      // Strictly rising starts mean that each line before the last takes up at least one unit.
      // Without that, wrapping to a width of 0 would never end.
      ASSERT_GT(start, layout.lines[k - 1].start) << name;
      ASSERT_LE(start, c.text.size()) << name;
      // True when a line starts between the halves of a surrogate pair. For the emoji D83D DE00
      // the masks give D800 and DC00; a cut there would break one character into two unreadable
      // ones.
      const bool insidePair =
          start < c.text.size() && (c.text[start] & 0xFC00) == 0xDC00 && (c.text[start - 1] & 0xFC00) == 0xD800;
      ASSERT_FALSE(insidePair) << name << " line " << k;
    }
    for (const GlyphQuad& quad : layout.quads) {
      // A NaN in the scale, width or height of the settings must not reach the quads.
      ASSERT_TRUE(std::isfinite(quad.x0) && std::isfinite(quad.y1) && quad.x0 <= quad.x1 && quad.y0 <= quad.y1) << name;
    }
  }
}

TEST(CaretPlace, MapsIndicesAndPointsBothWays) {
  const Text text = u"ab cd\nef";  // lines "ab ", "cd\n", "ef"
  const TextLayout layout = Lay(text, {.size = kSize, .width = WidthOf(u"ab"), .height = 200});
  ASSERT_EQ(layout.LineStarts(), (std::vector<size_t>{0, 3, 6}));
  const int lines[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  // The last index equals the text's length: the place after the final character is a caret place
  // too, so 8 units have 9 of them.
  for (size_t index = 0; index <= text.size(); ++index) {
    const CaretPlace caret = CaretAt(layout, index);
    EXPECT_EQ(caret.line, lines[index]) << index;
    const TextLine& line = layout.lines[size_t(caret.line)];
    // The nudge of 0.01 keeps rounding from putting the point just left of the caret. Index 2
    // stands before the space that ends its line; index 3 is already on the next one.
    EXPECT_EQ(IndexAt(layout, caret.x + 0.01f, line.top + line.height / 2), index);
  }
  EXPECT_NEAR(CaretAt(layout, 2).x, WidthOf(u"ab"), 0.01f);
  EXPECT_NEAR(CaretAt(layout, 8).x, WidthOf(u"ef"), 0.01f);
  const float middle0 = layout.lines[0].height / 2;
  // Points outside the text go to the nearest place: the first index above it, the last one below
  // it.
  EXPECT_EQ(IndexAt(layout, -50, -50), 0u);
  EXPECT_EQ(IndexAt(layout, 500, middle0), 2u);  // before the space where the line wrapped
  EXPECT_EQ(IndexAt(layout, 500, 500), text.size());

  const TextLayout empty = Lay(u"", {.size = kSize, .horizontal = HorizontalAlignment::Centre, .width = 100});
  EXPECT_EQ(CaretAt(empty, 0).line, 0);
  // An empty text still has one line, and centring puts its caret in the middle of the 100.
  EXPECT_NEAR(CaretAt(empty, 0).x, 50, 0.01f);
  EXPECT_EQ(IndexAt(empty, 70, 5), 0u);
  // The caret after a final line feed belongs to the empty line that the line feed opened.
  EXPECT_EQ(CaretAt(Lay(u"ab\n", {.size = kSize, .width = 100}), 3).line, 1);
  // Index 1 lies inside the tag, which takes up no room, so the caret stands where the "x" begins.
  EXPECT_EQ(CaretAt(Lay(u"<b>x</b>", {.richText = true, .width = 100}), 1).x, 0);
}

TEST(GlyphAtlas, OpensPagesThenClearsWhenAllAreFull) {
  // Small pages, so that a few dozen glyphs fill them and the clearing is reached quickly.
  GlyphAtlas atlas({.pageSize = 64, .maxPages = 2});
  const int pixels = atlas.LargestPixelSize();
  const FontGlyph first = Fonts().Find(U'W', false);
  const AtlasGlyph placed = atlas.Place(Fonts(), first, pixels, false);
  const uint32_t version = atlas.Page(0).version;
  // A glyph already on a page is found again: same place, and no new version that would cause a
  // needless upload.
  const AtlasGlyph again = atlas.Place(Fonts(), first, pixels, false);
  EXPECT_EQ(again.u0, placed.u0);
  EXPECT_EQ(atlas.Page(0).version, version);
  // The slanted form has pixels of its own and so needs a place of its own.
  const AtlasGlyph slanted = atlas.Place(Fonts(), first, pixels, true);
  EXPECT_FALSE(slanted.u0 == placed.u0 && slanted.v0 == placed.v0);
  EXPECT_NE(atlas.Page(slanted.page).version, version);  // a new glyph on the page asks for an upload

  // The page holds what the rasteriser drew, where the glyph says.
  const GlyphBitmap bitmap = Fonts().Rasterise(first, pixels, false);
  const AtlasPage page = atlas.Page(0);
  // A glyph's rectangle includes its border, so the ink starts kBorder pixels further in, and the
  // placed width is two borders more than the bitmap's.
  const int x = int(std::lround(placed.u0 * float(page.width))) + AtlasGlyph::kBorder;
  const int y = int(std::lround(placed.v0 * float(page.height))) + AtlasGlyph::kBorder;
  EXPECT_EQ(placed.width, bitmap.width + 2 * AtlasGlyph::kBorder);
  for (int row = 0; row < bitmap.height; ++row) {
    for (int column = 0; column < bitmap.width; ++column) {
      ASSERT_EQ(page.pixels[(y + row) * page.width + x + column], bitmap.coverage[row * bitmap.width + column]);
    }
  }

  std::vector<uint32_t> versions{version};
  char32_t character = U'A';
  // Places one new character after another until the atlas clears itself; the limit of 500 ends
  // the loop if it never does. Versions are noted before each placing, so the list covers the
  // pages as they stood just before the clear.
  for (; atlas.Epoch() == 0 && character < U'A' + 500; ++character) {
    for (int p = 0; p < atlas.PageCount(); ++p) versions.push_back(atlas.Page(p).version);
    atlas.Place(Fonts(), Fonts().Find(character, false), pixels, false);
    if (atlas.Epoch() == 0) {
      EXPECT_LE(atlas.PageCount(), 2);
    }
  }
  EXPECT_EQ(atlas.Epoch(), 1u);
  EXPECT_EQ(atlas.PageCount(), 1);
  // Versions don't start again after a clear. Whoever uploads pages by comparing versions would
  // otherwise take a new page for one already uploaded.
  EXPECT_GT(atlas.Page(0).version, *std::max_element(versions.begin(), versions.end()));
  // Page 1 went with the clear, and asking for it gives null pixels.
  EXPECT_EQ(atlas.Page(1).pixels, nullptr);

  // A layout tells when the atlas has moved on under it.
  const TextSettings settings{.size = 16, .width = 300};
  const TextLayout before = LayoutText(Fonts(), atlas, u"Quiz", settings);
  Text many;
  // The letters from U+0410 to U+044F lie below U+10000, so one UTF-16 unit holds each.
  for (char32_t c = U'А'; c <= U'я'; ++c) many += char16_t(c);
  const TextLayout after = LayoutText(Fonts(), atlas, many + u"abcdefghijklmnopqrstuvwxyz", settings);
  EXPECT_NE(before.atlasEpoch, atlas.Epoch());
  // The epoch changed while this very text was being laid out, yet the result must belong to the
  // atlas as it is now, with no quad from before the clear.
  EXPECT_EQ(after.atlasEpoch, atlas.Epoch());
  ASSERT_FALSE(after.quads.empty());
  for (const GlyphQuad& quad : after.quads) {
    // Not a quad left over from before a clear: its pixels are still there.
    const AtlasPage on = atlas.Page(quad.page);
    ASSERT_NE(on.pixels, nullptr);
    // A quad left from before would most likely point at an empty spot, so some coverage must lie
    // within its rectangle.
    int ink = 0;
    for (int y = int(quad.v0 * float(on.height)); y < int(quad.v1 * float(on.height)); ++y) {
      for (int x = int(quad.u0 * float(on.width)); x < int(quad.u1 * float(on.width)); ++x)
        ink += on.pixels[y * on.width + x];
    }
    EXPECT_GT(ink, 0);
  }
}

// Coverage of every quad, as ink on paper, at the layout's scale.
std::vector<uint8_t> Render(const TextLayout& layout, const GlyphAtlas& atlas, int width, int height, float scale) {
  // Draws dark on white. The atlas must be the one that the layout was made with, not cleared
  // since, and the scale the one in its settings.
  std::vector<uint8_t> paper(size_t(width) * size_t(height), 255);
  for (const GlyphQuad& quad : layout.quads) {
    const AtlasPage page = atlas.Page(quad.page);
    const int left = int(std::lround(quad.x0 * scale)), right = int(std::lround(quad.x1 * scale));
    const int top = int(std::lround(quad.y0 * scale)), bottom = int(std::lround(quad.y1 * scale));
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
      for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
        // Samples at the middle of each dot: in a quad 4 dots wide the first is 0.5 / 4 of the way
        // across. Counting from the quad's real left edge, not the clipped one, keeps a quad that
        // is cut by the paper's edge in place. An empty quad never gets here, so nothing is
        // divided by 0.
        const float u = quad.u0 + (quad.u1 - quad.u0) * (float(x - left) + 0.5f) / float(right - left);
        const float v = quad.v0 + (quad.v1 - quad.v0) * (float(y - top) + 0.5f) / float(bottom - top);
        const uint8_t ink = page.pixels[int(v * float(page.height)) * page.width + int(u * float(page.width))];
        uint8_t& dot = paper[size_t(y) * size_t(width) + size_t(x)];
        // The darker value wins, so the blank border of one glyph can't rub out the edge of its
        // neighbour.
        dot = std::min<uint8_t>(dot, 255 - ink);
      }
    }
  }
  return paper;
}

TEST(LayoutText, DrawsEveryLineInsideItsRectangle) {
  const Text text =
      u"<b>Flickwell</b> carrom: who pots the queen? <color=red>Карром</color> "
      u"<i>and</i> ﻣﺮﺣﺒﺎ 🚀\nsecond paragraph";
  const TextSettings settings{
      .size = 18, .horizontal = HorizontalAlignment::Centre, .richText = true, .scale = 2, .width = 220, .height = 160};
  GlyphAtlas atlas;
  const TextLayout layout = LayoutText(Fonts(), atlas, text, settings);
  // The settings' 220 by 160, times the scale of 2.
  const int width = 440, height = 320;
  const std::vector<uint8_t> paper = Render(layout, atlas, width, height, settings.scale);

  const std::string path = testing::TempDir() + "/font_sample.pgm";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // when its size is read. The picture is there for a person to look at.
  std::ofstream(path, std::ios::binary) << "P5 " << width << " " << height << " 255\n"
                                        << std::string(paper.begin(), paper.end());
  // One byte for each dot plus the header, hence more than width times height.
  ASSERT_TRUE(std::filesystem::file_size(path) > size_t(width * height));

  ASSERT_GE(layout.lines.size(), 3u);
  for (const TextLine& line : layout.lines) {
    int inked = 0;
    // Lines are measured in layout units, so the scale of 2 turns them into rows of dots.
    for (int y = int(line.top * 2); y < int((line.top + line.height) * 2) && y < height; ++y) {
      for (int x = 0; x < width; ++x) inked += paper[size_t(y) * size_t(width) + size_t(x)] < 128;
    }
    EXPECT_GT(inked, 50) << "line at " << line.top;
    // Centred: as much paper to the left of the line as to its right.
    EXPECT_NEAR(line.left, (settings.width - line.width) / 2, 0.01f);
  }
  for (const GlyphQuad& quad : layout.quads) {
    // Slanted or wide glyphs may reach a little beyond their advance, so one unit on either side
    // is allowed.
    EXPECT_GE(quad.x0, -1);
    EXPECT_LE(quad.x1, settings.width + 1);
  }
}

}  // namespace
}  // namespace flickwell
