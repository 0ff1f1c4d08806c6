/*
 * Checks the match report from its small formatting and rounding helpers up to the finished JSON
 * text. Most tests make players with Player and Answered, wrap them with Inputs, pass the result
 * to BuildMatchReport and compare the figures that come out. Inputs supplies the same date,
 * campaign and category list each time, so a test changes only what it is about. The expected
 * numbers follow from the answers listed in each test and can be recounted by hand.
 */
#include "quiz/match_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace flickwell::quiz {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The values are positional and must follow the order of StatisticsAnswer's fields. The category
// number is 1 whatever the name, so the tests that expect separate counts for Science, History and
// Sport also show that answers are grouped by name.
StatisticsAnswer Answered(int questionID, std::optional<Text> category, bool right) {
  return {0, 1, questionID, 1, std::move(category), right};
}

User Player(const char16_t* name, const char16_t* email, float scores, std::vector<StatisticsAnswer> answers) {
  User user;
  user.username = name;
  user.userEmail = email;
  user.scores = scores;
  user.answersResponseStats = std::move(answers);
  // Goes over the user's own list because `answers` has been moved from. Deriving the totals here
  // keeps them in step with the answers.
  for (const StatisticsAnswer& answer : user.answersResponseStats) {
    user.totalAttemptedQuestions += 1;
    (answer.isCorrect ? user.totalCorrectAnswers : user.totalWrongAnswers) += 1;
  }
  return user;
}

MatchReportInputs Inputs(std::vector<User> records) {
  MatchReportInputs inputs;
  inputs.records = std::move(records);
  inputs.categoryKeys = {u"Science", u"History"};
  inputs.language = "ro";
  inputs.campaign = "Quorlings";
  inputs.campaignID = 6;
  inputs.today = {2025, 3, 7, 14, 5, 9};
  inputs.matchStart = {2025, 3, 7, 13, 50, 0};
  // 909 seconds, shown as 15:09 in the reports. It is also the time from matchStart, 13:50:00, to
  // today, 14:05:09, so the three values should be changed together.
  inputs.matchSeconds = 15 * 60 + 9;
  return inputs;
}

TEST(MatchReport, RoundsPercentagesHalfToEven) {
  // 1/8 is 12.5 and goes down to 12, while 3/8 is 37.5 and goes up to 38: a half goes to the even
  // neighbour. With nothing asked the result is 0 instead of a division by zero.
  const struct {
    int right, asked;
    float percent;
  } cases[] = {{1, 8, 12}, {3, 8, 38}, {1, 3, 33}, {2, 3, 67}, {0, 0, 0}, {0, 5, 0}, {5, 5, 100}};
  for (const auto& c : cases) EXPECT_EQ(Percentage(c.right, c.asked), c.percent) << c.right << "/" << c.asked;
  // Unlike Percentage, this drops the fraction: 2/3 is 66 here and 67 there.
  EXPECT_EQ(KnowledgeScore(2, 3), 66);
  EXPECT_EQ(KnowledgeScore(0, 0), 0);
}

TEST(MatchReport, FormatsTimesDatesAndFileNames) {
  const LocalTime afternoon{2025, 3, 7, 14, 5, 9};
  EXPECT_EQ(ReportDate(afternoon), u"7/3/2025");
  EXPECT_EQ(ClockTime12(afternoon), u"02:05");
  // Hour 0 and hour 12 both show as 12, and no morning or afternoon mark is added, so half past
  // midnight reads like half past noon.
  EXPECT_EQ(ClockTime12({2025, 1, 1, 0, 30, 0}), u"12:30");
  EXPECT_EQ(ClockTime12({2025, 1, 1, 12, 0, 0}), u"12:00");
  EXPECT_EQ(ReportFileName(afternoon), "Report_7_3_2025_14_5_9");
  EXPECT_EQ(ReportFileName(afternoon, 2), "Report_7_3_2025_14_5_9_2");
  // Whole hours are dropped: 75 minutes show as 15:00, and 65 minutes 10 seconds as 05:10.
  EXPECT_EQ(MinutesAndSeconds(75 * 60), u"15:00");
  EXPECT_EQ(MinutesAndSeconds(65 * 60 + 10), u"05:10");
  EXPECT_EQ(MinutesAndSeconds(9), u"00:09");
}

TEST(MatchReport, CollectsRecordsWithTheTypedNameAndNoNegativeScore) {
  User user = Player(u"Ana_4f2a_x", u"ana@example.org", -12.5f, {});
  User collected = CollectedRecord(user);
  // The name is cut at its first underscore, not its last, which would leave Ana_4f2a. A name
  // without one stays whole, as Boris shows below.
  EXPECT_EQ(collected.username, u"Ana");
  EXPECT_EQ(collected.scores, 0);
  EXPECT_EQ(CollectedRecord(Player(u"Boris", u"", 300, {})).username, u"Boris");
}

TEST(MatchReport, WithNoAnswersEveryFigureIsZero) {
  const GeneralStatReport report = BuildMatchReport(Inputs({Player(u"Ana", u"ana@example.org", 0, {})}));
  EXPECT_EQ(report.totalNumOfQuestions, 0);
  EXPECT_EQ(report.totalSuccessRatePercentage, 0);
  // The listed categories appear even when nobody was asked about them, in the order of
  // categoryKeys.
  EXPECT_THAT(report.totalSuccessRatePercentageByCategory, ElementsAre(Pair(u"Science", 0.0f), Pair(u"History", 0.0f)));
  ASSERT_EQ(report.users.size(), 1u);
  EXPECT_EQ(report.users[0].successRatePercentage, 0);
  // No answers means no list at all, not an empty one.
  EXPECT_FALSE(report.users[0].answerList.has_value());
  EXPECT_EQ(report.users[0].playTime, u"15:09");  // no play time of its own: the match's
}

// The whole body as the web API reads it: keys in order, floats with a fraction, null where nothing is,
// letters of every script unescaped, two blanks a level.
TEST(MatchReport, WritesTheExactJson) {
  User ana = Player(u"Ана", u"ana@example.org", 4285, {Answered(7, u"Science", true)});
  ana.playTime = u"03:20";
  ana.userAge = 12;
  // The record is copied here, so play time and age have to be set before this line.
  MatchReportInputs inputs = Inputs({ana});
  inputs.categoryKeys = {u"Science"};
  // Compared as one string, so a change in key order, blanks or number format fails the test, as
  // does a line break after the last brace. The knowledge table shows the share of right answers,
  // 100, and the leaderboard the game score, 4285.
  const std::string expected = R"({
  "reportLanguage": "ro",
  "date": "7/3/2025",
  "startTime": "01:50",
  "campaign": "Quorlings",
  "campaignID": 6,
  "gameName": null,
  "language": "ro",
  "teamName": "",
  "totalNumOfQuestions": 1,
  "totalNumOfAskedQuestions": 1,
  "totalNumOfCorrectAnswers": 1,
  "totalSuccessRatePercentage": 100.0,
  "totalNumOfAskedQuestionsByCategory": {
    "Science": 1
  },
  "totalNumOfCorrectAnswersByCategory": {
    "Science": 1
  },
  "totalSuccessRatePercentageByCategory": {
    "Science": 100.0
  },
  "topKnowlegeablePlayers": [
    {
      "userName": "Ана",
      "email": "ana@example.org",
      "score": 100
    }
  ],
  "topStrategistPlayers": [],
  "leaderboard": [
    {
      "userName": "Ана",
      "email": "ana@example.org",
      "score": 4285
    }
  ],
  "totalNumOfRounds": 0,
  "totalPlayTime": "15:09",
  "numOfUsers": 1,
  "users": [
    {
      "userName": "Ана",
      "email": "ana@example.org",
      "age": 12,
      "division": null,
      "playTime": "03:20",
      "playedNumOfRounds": 0,
      "placeInLeaderboard": 1,
      "numOfAskedQuestions": 1,
      "numOfCorrectAnswers": 1,
      "successRatePercentage": 100.0,
      "numOfAskedQuestionsByCategory": {
        "Science": 1
      },
      "numOfCorrectAnswersByCategory": {
        "Science": 1
      },
      "successRatePercentageByCategory": {
        "Science": 100.0
      },
      "answerList": [
        {
          "questIndex": 0,
          "categoryID": 1,
          "questionID": 7,
          "questionCategory": 1,
          "categoryName": "Science",
          "isCorrect": true
        }
      ]
    }
  ]
})";
  EXPECT_EQ(ReportJson(BuildMatchReport(inputs)), expected);
}

TEST(MatchReport, CountsQuestionsCategoriesAndPlayers) {
  const User ana = Player(u"Ana", u"ana@example.org", 900,
                          {Answered(1, u"Science", true), Answered(2, u"History", false), Answered(3, u"", true),
                           Answered(4, u"Sport", true)});
  const User boris = Player(u"Boris", u"", 1200, {Answered(1, u"Science", true), Answered(5, std::nullopt, false)});
  const GeneralStatReport report = BuildMatchReport(Inputs({ana, boris}));

  // One question answered by both counts once among the questions and twice among the right answers.
  EXPECT_EQ(report.totalNumOfQuestions, 5);
  // Four answers from Ana and two from Boris, of which three and one are right; 4 of 6 is 66.7,
  // rounded to 67.
  EXPECT_EQ(report.totalNumOfAskedQuestions, 6);
  EXPECT_EQ(report.totalNumOfCorrectAnswers, 4);
  EXPECT_EQ(report.totalSuccessRatePercentage, 67);
  // An answer without a category counts in the totals only; an unknown category gets a key after the others.
  EXPECT_THAT(report.totalNumOfAskedQuestionsByCategory,
              ElementsAre(Pair(u"Science", 2), Pair(u"History", 1), Pair(u"Sport", 1)));
  EXPECT_THAT(report.totalNumOfCorrectAnswersByCategory,
              ElementsAre(Pair(u"Science", 2), Pair(u"History", 0), Pair(u"Sport", 1)));
  EXPECT_THAT(report.totalSuccessRatePercentageByCategory,
              ElementsAre(Pair(u"Science", 100.0f), Pair(u"History", 0.0f), Pair(u"Sport", 100.0f)));

  // Boris has no address: no entry of his own, but a row, a count and his part of the totals.
  EXPECT_EQ(report.numOfUsers, 2);
  ASSERT_EQ(report.users.size(), 1u);
  const UserStatReport& own = report.users[0];
  // Ana gave four answers, but her own figures leave out the one with an empty category: 2 right
  // of 3 gives 67. The report's totals above do include it.
  EXPECT_EQ(own.numOfAskedQuestions, 3);
  EXPECT_EQ(own.numOfCorrectAnswers, 2);
  EXPECT_EQ(own.successRatePercentage, 67);
  EXPECT_THAT(own.numOfAskedQuestionsByCategory,
              ElementsAre(Pair(u"Science", 1), Pair(u"History", 1), Pair(u"Sport", 1)));
  // Places are counted over all players, so Boris with 1200 points is ahead of her although he has
  // no entry in users.
  EXPECT_EQ(own.placeInLeaderboard, 2);
  ASSERT_EQ(report.leaderboard.size(), 2u);
  EXPECT_EQ(report.leaderboard[0].userName, u"Boris");
  EXPECT_EQ(report.leaderboard[0].score, 1200);
}

TEST(MatchReport, PicksTheTopThreeByRightAnswersThenOrdersThemByTheirShare) {
  const User a = Player(u"A", u"a@x.org", 0, {Answered(1, u"Science", true), Answered(2, u"Science", false)});
  const User b = Player(u"B", u"b@x.org", 0, {Answered(1, u"Science", true)});
  const User c = Player(u"C", u"c@x.org", 0, {Answered(1, u"Science", false)});
  const User d = Player(u"D", u"d@x.org", 0,
                        {Answered(1, u"Science", true), Answered(2, u"Science", true), Answered(3, u"Science", false)});
  // Right answers are D 2, A 1, B 1 and C 0, so C drops out. The three left are then ordered by
  // share: B 1/1 is 100, D 2/3 is 66 and A 1/2 is 50. Ordering by right answers alone would put D
  // first.
  const GeneralStatReport four = BuildMatchReport(Inputs({a, b, c, d}));
  std::vector<std::pair<Text, int>> rows;
  for (const UserScoreData& row : four.topKnowlegeablePlayers) rows.emplace_back(*row.userName, row.score);
  EXPECT_THAT(rows, ElementsAre(Pair(u"B", 100), Pair(u"D", 66), Pair(u"A", 50)));
  // With fewer than three players all are listed, even C with no right answer.
  EXPECT_EQ(BuildMatchReport(Inputs({a, c})).topKnowlegeablePlayers.size(), 2u);
  EXPECT_TRUE(four.topStrategistPlayers.empty());
}

TEST(MatchReport, PlayersOfOneNameKeepTheirOwnAddressAndPlace) {
  const User first = Player(u"Ana", u"first@x.org", 100, {});
  const User second = Player(u"Ana", u"second@x.org", 500, {});
  const User tied = Player(u"Cai", u"cai@x.org", 100, {});
  const GeneralStatReport report = BuildMatchReport(Inputs({first, second, tied}));
  std::vector<std::pair<Text, int>> board;
  for (const UserScoreData& row : report.leaderboard) board.emplace_back(*row.email, row.score);
  // Equal scores keep the order of arrival.
  EXPECT_THAT(board, ElementsAre(Pair(u"second@x.org", 500), Pair(u"first@x.org", 100), Pair(u"cai@x.org", 100)));
  std::vector<std::pair<Text, int>> places;
  for (const UserStatReport& player : report.users) places.emplace_back(*player.email, player.placeInLeaderboard);
  // Users stay in the order of the records while the board is sorted by score. Finding a place by
  // name would give both Anas the same one, and equal scores still get separate places, 2 and 3.
  EXPECT_THAT(places, ElementsAre(Pair(u"first@x.org", 2), Pair(u"second@x.org", 1), Pair(u"cai@x.org", 3)));
}

TEST(MatchReport, FallsBackToEnglishAndTakesTheBanksCategoriesOnce) {
  MatchReportInputs inputs = Inputs({});
  inputs.language.clear();
  const GeneralStatReport report = BuildMatchReport(inputs);
  EXPECT_EQ(report.reportLanguage, u"en");
  EXPECT_EQ(report.language, u"en");

  Quiz bank;
  for (const char16_t* name : {u"Science", u"History", u"", u"Science", u"science"}) {
    Question question;
    question.categoryName = Text(name);
    bank.questionList.push_back(question);
  }
  bank.questionList.emplace_back();  // no category name at all
  // Names keep the order of first appearance. The empty name, the missing one and the second
  // Science are dropped, while science stays because letter case counts.
  EXPECT_THAT(CategoryKeys(bank), ElementsAre(u"Science", u"History", u"science"));
}

}  // namespace
}  // namespace flickwell::quiz
