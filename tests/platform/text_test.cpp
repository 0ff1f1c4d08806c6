/*
 * Checks the conversion between UTF-8 and UTF-16, where broken input turns into U+FFFD, and that
 * ParseInt gives no value unless the whole text is a number that fits.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace flickwell {
namespace {

TEST(Text, ConvertsEveryScriptAndReplacesBrokenSequences) {
  EXPECT_EQ(ToText("Aя\xD8\xB9😀"), u"Aя\u0639😀");
  EXPECT_EQ(ToUtf8(u"Aя\u0639😀"), "Aя\xD8\xB9😀");
  // The literal is split because the b would otherwise be read as part of the hex escape. The two
  // bytes at the end begin a three-byte sequence and together become one U+FFFD.
  EXPECT_EQ(ToText("a\xFF"
                   "b\xE2\x82"),
            u"a\uFFFDb\uFFFD");
  // 0xD83D is the first half of a surrogate pair, here without its second.
  EXPECT_EQ(ToUtf8(Text{u'a', 0xD83D, u'b'}), "a\uFFFDb");
}

TEST(Text, ParsesOnlyWholeNumbersThatFit) {
  const struct {
    const char* text;
    // Empty means refused, which a caller can tell from a 0. 2147483648 is one more than an int
    // holds.
    std::optional<int> number;
  } cases[] = {{" 45 ", 45}, {"+7", 7}, {"-1", -1}, {"", {}}, {"2.5", {}}, {"3x", {}}, {"+-1", {}}, {"2147483648", {}}};
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace flickwell
