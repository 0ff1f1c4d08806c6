#include "platform/bidi.h"

#include <gtest/gtest.h>

#include <vector>

namespace flickwell {
namespace {

// Seen, lam, alef, meem: "peace"; lam and alef make one ligature, which does not join the meem.
constexpr const char16_t* kSalam = u"\u0633\u0644\u0627\u0645";
constexpr const char16_t* kSalamOnScreen = u"\uFEE1\uFEFC\uFEB3";  // meem, lam-alef, seen

TEST(ArabicShaping, JoinsLettersAndPutsEachLineInDisplayOrder) {
  const struct {
    Text logical;
    Text shown;
    bool hinduDigits = false;
  } cases[] = {
      {kSalam, kSalamOnScreen},
      // Lam and alef become one ligature, and the filler the shaper leaves behind goes.
      {u"\u0644\u0627", u"\uFEFB"},
      // Marks, the byte-order mark and the right-to-left mark are dropped.
      {u"\u0633\u064E\u0644\u0627\u0645\uFEFF\u200F", kSalamOnScreen},
      // A sentence that starts with a Latin name still reads right to left, and an English one with an
      // Arabic name left to right.
      {Text(u"Ana ") + kSalam, Text(kSalamOnScreen) + u" Ana"},
      {Text(kSalam) + u" is playing", Text(kSalamOnScreen) + u" is playing"},
      // Numbers keep their own order; Hindi digits when asked.
      {u"\u0631\u0642\u0645 12", u"\u0661\u0662 \uFEE2\uFED7\uFEAD", true},
      {u"\u0631\u0642\u0645 12", u"12 \uFEE2\uFED7\uFEAD"},
      // Line feeds stay, and a line without Arabic is left as it is.
      {Text(kSalam) + u"\nHello world", Text(kSalamOnScreen) + u"\nHello world"},
      {u"Hello (world)", u"Hello (world)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShapeArabic(c.logical, false, c.hinduDigits), c.shown) << ToUtf8(c.logical);
}

TEST(ArabicShaping, JoiningFirstAndOrderingLaterGivesTheSameLine) {
  const Text line = Text(u"(") + kSalam + u") Ana " + kSalam;
  EXPECT_EQ(ShapeArabic(JoinArabicLetters(line)), ShapeArabic(line));
  EXPECT_EQ(JoinArabicLetters(kSalam), u"\uFEB3\uFEFC\uFEE1");
}

// Stands in for a label two words wide.
std::vector<size_t> TwoWordsALine(const Text& text) {
  std::vector<size_t> starts{0};
  int spaces = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == u' ' && ++spaces % 2 == 0) starts.push_back(i + 1);
  return starts;
}

TEST(ArabicShaping, WrappedArabicStartsOnItsTopLineAndLatinKeepsItsLines) {
  // Six words: "one two three four five six".
  const Text words[] = {u"\u0648\u0627\u062D\u062F",       u"\u0627\u062B\u0646\u0627\u0646",
                        u"\u062B\u0644\u0627\u062B\u0629", u"\u0623\u0631\u0628\u0639\u0629",
                        u"\u062E\u0645\u0633\u0629",       u"\u0633\u062A\u0629"};
  Text paragraph;
  for (const Text& word : words) paragraph += (paragraph.empty() ? u"" : u" ") + word;
  Text expected;
  for (int line = 0; line < 3; ++line)
    expected += ShapeArabic(words[line * 2] + u" " + words[line * 2 + 1]) + (line < 2 ? u"\n" : u"");
  EXPECT_EQ(WrapForDisplay(paragraph, TwoWordsALine), expected);

  EXPECT_EQ(WrapForDisplay(paragraph + u"\r\n\n", TwoWordsALine), WrapForDisplay(paragraph, TwoWordsALine));
  // The label wraps Latin itself, in its own order.
  EXPECT_EQ(WrapForDisplay(u"one two three four\nfive", TwoWordsALine), u"one two three four\nfive");
  EXPECT_EQ(WrapForDisplay(u"", TwoWordsALine), u"");
}

// Where each typed unit stands among the characters shown, as a field's caret needs it.
TEST(ArabicShaping, ShownPlacesFollowTheDisplayOrder) {
  struct Case {
    const char16_t* text;
    bool rightToLeft;
    std::vector<int> places;
    std::vector<bool> readsRightToLeft;
  };
  const std::vector<Case> cases = {
      // beh, teh, theh: the first typed stands rightmost.
      {u"\u0628\u062A\u062B", false, {2, 1, 0}, {true, true, true}},
      // A Latin name with an Arabic letter after it: left to right by its letters, or right to left.
      {u"Ana\u0628", false, {0, 1, 2, 3}, {false, false, false, true}},
      {u"Ana\u0628", true, {1, 2, 3, 0}, {false, false, false, true}},
      // Lam and alef are one glyph, which takes the alef's place; the lam has none of its own.
      {u"\u0644\u0627\u0628", false, {-1, 1, 0}, {false, true, true}},
      // A mark goes with its letter; a blank at the end is not shown.
      {u"\u0628\u064E\u062A ", false, {1, 1, 0, -1}, {true, true, true, false}},
  };
  for (const Case& c : cases) {
    const std::vector<ShownPlace> places = ShownPlaces(c.text, c.rightToLeft);
    ASSERT_EQ(places.size(), c.places.size()) << ToUtf8(c.text);
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].place, c.places[i]) << ToUtf8(c.text) << " unit " << i;
      if (places[i].place >= 0) {
        EXPECT_EQ(places[i].rightToLeft, c.readsRightToLeft[i]) << ToUtf8(c.text) << " unit " << i;
      }
    }
  }
}

}  // namespace
}  // namespace flickwell
