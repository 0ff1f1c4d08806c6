/*
 * Pins down how records, dictionaries, numbers and texts turn into JSON and back. The sample
 * records at the top are registered with FLICKWELL_RECORD, and FullReport fills one with awkward
 * values that several tests reuse. From there the tests cover round trips, the exact written form,
 * tolerance for unknown or missing keys, the wording of errors, and repair of broken text.
 * ReadJson returns false and fills the error string on failure, leaving the target record as it
 * was.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace flickwell {
namespace {

enum class AdKind { Video = 0, Image = 1, Text = 2 };

struct Answer {
  int questionID = 0;
  std::optional<Text> categoryName;
  bool isCorrect = false;
  // The defaulted comparisons let a test check a whole record, nested lists included, with one
  // EXPECT_EQ.
  bool operator==(const Answer&) const = default;
};
FLICKWELL_RECORD(Answer, questionID, categoryName, isCorrect);

struct Player {
  std::optional<Text> username;
  int userAge = 0;
  float scores = 0;
  std::vector<Answer> answers;
  bool operator==(const Player&) const = default;
};
// The order of the names given here is the order of the keys in the written text, which the
// exact-form test below relies on.
FLICKWELL_RECORD(Player, username, userAge, scores, answers);

struct Report {
  std::string reportLanguage = "en";
  int64_t matchId = 0;
  double seconds = 0;
  uint32_t flags = 0;
  AdKind adKind = AdKind::Video;
  Text teamName;
  Dictionary<int> askedByCategory;
  Dictionary<float> rateByCategory;
  std::optional<std::vector<Answer>> answerList;
  std::vector<Player> users;
  std::vector<bool> switches;
  Player host;
  bool operator==(const Report&) const = default;
};
FLICKWELL_RECORD(Report, reportLanguage, matchId, seconds, flags, adKind, teamName, askedByCategory, rateByCategory,
                 answerList, users, switches, host);

struct Nothing {};
FLICKWELL_RECORD(Nothing);

Report FullReport() {
  Report report;
  report.reportLanguage = "ar";
  report.matchId = -9007199254740993;  // not exact as a double: must stay a whole number all the way
  report.seconds = 1.0 / 3;
  // Above 2147483647, so a detour through a signed 32-bit integer would change it.
  report.flags = 4000000000u;
  report.adKind = AdKind::Text;
  // Mixes scripts, quotes and a character that needs a surrogate pair, and ends in a backslash
  // that would swallow the closing quote if left unescaped.
  report.teamName = u"Команда \"عربي\" 😀\\";
  Entry(report.askedByCategory, u"Zebra") = 3;
  Entry(report.askedByCategory, u"apple") = 1;
  // Entry finds the existing key, so the value becomes 3 + 1 = 4 and no second item is added.
  Entry(report.askedByCategory, u"Zebra") += 1;
  Entry(report.rateByCategory, u"Zebra") = 75;
  report.answerList = std::vector<Answer>{{7, u"Zebra", true}, {8, std::nullopt, false}};
  report.users.push_back({u"Sara_12", 11, 40, {{7, u"", true}}});
  report.users.push_back({});
  report.switches = {true, false, true};
  report.host.username = u"host\tname\n";
  return report;
}

TEST(Json, ReadsBackEveryKindOfFieldAsItWasWritten) {
  const Report report = FullReport();
  for (const JsonStyle style : {JsonStyle::Compact, JsonStyle::Indented}) {
    Report read;
    std::string error;
    ASSERT_TRUE(ReadJson(WriteJson(report, style), read, &error)) << error;
    EXPECT_EQ(read, report);
    // Comparing the texts as well shows that key order and number forms survive a round trip.
    EXPECT_EQ(WriteJson(read, style), WriteJson(report, style));
  }
  Nothing nothing;
  EXPECT_EQ(WriteJson(nothing), "{}");
  // A record without fields still has to step over nested unknown values to reach its closing
  // brace.
  EXPECT_TRUE(ReadJson(R"({"extra": [1, {"deep": null}]})", nothing));
}

TEST(Json, WritesTheIndentedFormKeyByKey) {
  Player player;
  player.userAge = 9;
  player.scores = 50;
  player.answers = {{3, u"Ёжик \"1\"", true}};
  // An optional without a value is written as null, not left out, and a whole float keeps a
  // fraction: 50 becomes 50.0.
  EXPECT_EQ(WriteJson(player, JsonStyle::Indented),
            "{\n"
            "  \"username\": null,\n"
            "  \"userAge\": 9,\n"
            "  \"scores\": 50.0,\n"
            "  \"answers\": [\n"
            "    {\n"
            "      \"questionID\": 3,\n"
            "      \"categoryName\": \"Ёжик \\\"1\\\"\",\n"
            "      \"isCorrect\": true\n"
            "    }\n"
            "  ]\n"
            "}");
  EXPECT_EQ(WriteJson(Player{}), R"({"username":null,"userAge":0,"scores":0.0,"answers":[]})");
  EXPECT_EQ(WriteJson(Report{}.askedByCategory, JsonStyle::Indented), "{}");
}

TEST(Json, WritesFloatsInTheirShortestFormWithAFraction) {
  // Shortest means the fewest digits that read back as the same float. 123456789 is stored as
  // 123456792, and the eight digits 12345679 are enough to find it again, so a zero fills the last
  // place: 123456790.0. The cases also pin where exponents start at the small end: 0.0001 is
  // written plainly, 0.00001 as 1.0e-05.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {50.0f, "50.0"},
      {0.1f, "0.1"},
      {1.0f / 3, "0.33333334"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {-2.75f, "-2.75"},
      {0.001f, "0.001"},
      {0.0001f, "0.0001"},
      {1e-5f, "1.0e-05"},
      {1.25e-5f, "1.25e-05"},
      {123456789.0f, "123456790.0"},
      {16777216.0f, "16777216.0"},
      {1e20f, "1.0e+20"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1.0e-45"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteJson(c.value), c.text) << c.text;
    // Starts at 1, a value none of the cases holds, so a read that stored nothing would be
    // noticed.
    float read = 1;
    ASSERT_TRUE(ReadJson(c.text, read)) << c.text;
    EXPECT_EQ(read, c.value) << c.text;
    // 0.0 and -0.0 compare equal, so the sign needs its own check.
    EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << c.text;
  }
  EXPECT_EQ(WriteJson(0.1), "0.1");
  EXPECT_EQ(WriteJson(1.0 / 3), "0.3333333333333333");
  EXPECT_EQ(WriteJson(100.0), "100.0");
  // JSON has no form for NaN or infinity. Reading such a null back into a plain double is refused,
  // as the error cases below show.
  EXPECT_EQ(WriteJson(std::nanf("")), "null");
  EXPECT_EQ(WriteJson(-std::numeric_limits<double>::infinity()), "null");
}

TEST(Json, KeepsTheDictionaryInItsOwnOrder) {
  Dictionary<float> rates;
  for (const char16_t* name : {u"Zebra", u"apple", u"Mango", u"Ёж"}) Entry(rates, name) = 12.5f;
  EXPECT_EQ(WriteJson(rates), R"({"Zebra":12.5,"apple":12.5,"Mango":12.5,"Ёж":12.5})");

  Dictionary<int> counts;
  ASSERT_TRUE(ReadJson(R"({"b": 2, "a": 1, "c": 3, "a": 4})", counts));
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0], (std::pair<Text, int>{u"b", 2}));
  EXPECT_EQ(counts[1], (std::pair<Text, int>{u"a", 4}));  // a repeated key keeps its first place, last value
  EXPECT_EQ(counts[2], (std::pair<Text, int>{u"c", 3}));
  // FindEntry points into the dictionary's own storage, hence the comparison of addresses; a
  // missing key gives nullptr.
  EXPECT_EQ(FindEntry(counts, u"c"), &counts[2].second);
  EXPECT_EQ(FindEntry(counts, u"d"), nullptr);
}

TEST(Json, IgnoresUnknownKeysAndKeepsTheDefaultsOfMissingOnes) {
  Report report;
  std::string error;
  ASSERT_TRUE(
      ReadJson(R"({"teamName": "A", "unknown": {"x": [1, 2]}, "host": {"userAge": 5, "more": true}})", report, &error))
      << error;
  EXPECT_EQ(report.teamName, u"A");
  EXPECT_EQ(report.host.userAge, 5);
  EXPECT_EQ(report.reportLanguage, "en");
  EXPECT_EQ(report.answerList, std::nullopt);

  // Null is the empty value of texts, lists, dictionaries and records, and no value of an optional.
  report = FullReport();
  // Starting from a full record proves that null itself empties these fields. The language ends as
  // an empty text, not as its default "en".
  ASSERT_TRUE(ReadJson(R"({"reportLanguage": null, "teamName": null, "askedByCategory": null, "answerList": null,
                           "users": null, "host": null})",
                       report, &error))
      << error;
  EXPECT_EQ(report.reportLanguage, "");
  EXPECT_EQ(report.teamName, u"");
  EXPECT_TRUE(report.askedByCategory.empty());
  EXPECT_EQ(report.answerList, std::nullopt);
  EXPECT_TRUE(report.users.empty());
  EXPECT_EQ(report.host, FullReport().host);

  // Some writers give whole numbers as 3.0.
  Player player;
  ASSERT_TRUE(ReadJson(R"({"userAge": 3.0, "scores": 7})", player, &error)) << error;
  EXPECT_EQ(player.userAge, 3);
  EXPECT_EQ(player.scores, 7.0f);
}

TEST(Json, RefusesWrongKindsAndSaysWhere) {
  // Errors start with the path to the value, with dots for keys and brackets for list positions,
  // or "the document" at the top. A number of the right kind but out of range, such as 2147483648
  // for an int, is still reported as found "a whole number"; the range in the message explains the
  // refusal.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"matchId": "12"})",
       "matchId: expected a whole number from -9223372036854775808 to "
       "9223372036854775807, found a text"},
      {R"({"host": {"userAge": 2147483648}})",
       "host.userAge: expected a whole number from -2147483648 to 2147483647, found a whole number"},
      {R"({"host": {"userAge": 2.5}})",
       "host.userAge: expected a whole number from -2147483648 to 2147483647, found a number with a fraction"},
      {R"({"flags": -1})", "flags: expected a whole number from 0 to 4294967295, found a whole number"},
      {R"({"users": [{}, {"answers": [{"isCorrect": 1}]}]})",
       "users[1].answers[0].isCorrect: expected true or false, found a whole number"},
      {R"({"users": [{"scores": 1e39}]})",
       "users[0].scores: expected a number that fits a 32-bit float, found a "
       "number with a fraction"},
      {R"({"seconds": null})", "seconds: expected a number, found null"},
      {R"({"teamName": 5})", "teamName: expected a text, found a whole number"},
      {R"({"answerList": {}})", "answerList: expected a list, found an object"},
      {R"({"askedByCategory": {"Zebra": "3"}})",
       "askedByCategory.Zebra: expected a whole number from -2147483648 to 2147483647, found a text"},
      {R"({"host": []})", "host: expected an object, found a list"},
      {R"([1])", "the document: expected an object, found a list"},
  };
  for (const auto& c : cases) {
    // A fresh full report per case exposes partial writes: in the users case the first element is
    // valid and the fault comes only in the second.
    Report report = FullReport();
    std::string error;
    EXPECT_FALSE(ReadJson(c.text, report, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(report, FullReport()) << "a failed read must leave the record as it was: " << c.text;
  }
}

TEST(Json, RefusesTextsThatAreNoJson) {
  // With the limit at 256, this opens 257 lists, one too many. The next text opens exactly 256 and
  // puts three more brackets inside a string, which would make 259 if they were counted.
  const std::string deep =
      std::string(JsonInput::kDeepestNesting + 1, '[') + std::string(JsonInput::kDeepestNesting + 1, ']');
  const std::string notTooDeep =
      "[" + std::string(JsonInput::kDeepestNesting - 1, '[') + "\"[[[\"" + std::string(JsonInput::kDeepestNesting, ']');
  // In order: nothing, an unclosed object, a missing colon, a cut-off literal, two documents in
  // one text, a short escape, and nesting past the limit.
  for (const std::string& text : {std::string(""), std::string("{"), std::string("{\"a\" 1}"), std::string("nul"),
                                  std::string("{} {}"), std::string("\"\\u12\""), deep}) {
    Report report;
    std::string error;
    EXPECT_FALSE(ReadJson(text, report, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  std::vector<Nothing> lists;
  // The depth error has to win over the type mismatch that the same text would otherwise give at
  // its first element.
  EXPECT_FALSE(ReadJson(deep, lists, &error));
  EXPECT_EQ(error, "nested deeper than 256 levels");
  EXPECT_FALSE(ReadJson(notTooDeep, lists, &error));
  EXPECT_EQ(error, "[0]: expected an object, found a list");  // parsed: the brackets in the text did not count
}

TEST(Json, TurnsBrokenTextIntoReplacementCharacters) {
  // The first literal is split after \xFF because the b would otherwise be read as another hex
  // digit. In the case with two high surrogates, the first has no low half right after it and is
  // replaced, while the second still forms a pair with what follows.
  const struct {
    std::string json;
    Text text;
  } reads[] = {
      {"\"a\xFF"
       "b\"",
       u"a\uFFFDb"},
      {"\"cut \xD0\"", u"cut \uFFFD"},
      {R"("\ud83d\ude00")", u"😀"},
      {R"("lone \ud83d end")", u"lone \uFFFD end"},
      {R"("lone \ude00")", u"lone \uFFFD"},
      {R"("two \ud83d\ud83d\ude00")", u"two \uFFFD😀"},
      {R"("escaped \\ud83d stays")", u"escaped \\ud83d stays"},
      {"\xEF\xBB\xBF\"after a byte-order mark\"", u"after a byte-order mark"},
  };
  for (const auto& c : reads) {
    Text text;
    std::string error;
    ASSERT_TRUE(ReadJson(c.json, text, &error)) << c.json << ": " << error;
    EXPECT_EQ(text, c.text) << c.json;
  }
  // The two bytes at the end begin a three-byte sequence that is cut short; together they give one
  // replacement character, not two.
  EXPECT_EQ(WriteJson(std::string("a\xFF"
                                  "b\xE2\x82")),
            "\"a\uFFFDb\uFFFD\"");
  // Half a surrogate pair in a UTF-16 text is replaced on writing too, so the output stays valid
  // UTF-8.
  EXPECT_EQ(WriteJson(Text{u'a', 0xD83D, u'b'}), "\"a\uFFFDb\"");
  EXPECT_EQ(WriteJson(std::string("\x01\x1F\x7F\u0085/\u2028")), R"("\u0001\u001f\u007f\u0085/)"
                                                                 "\u2028\"");
}

}  // namespace
}  // namespace flickwell
