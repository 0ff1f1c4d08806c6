/*
 * Turns the players' records of one match into a report and writes that as indented JSON.
 * BuildMatchReport first sums over all records, then ranks them, and last builds a part for each
 * player with an e-mail address, which needs the places found by the ranking. It leaves its inputs
 * unchanged and takes names, scores and category order as given: CollectedRecord and CategoryKeys
 * are the functions that prepare those.
 */
#include "quiz/match_report.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace flickwell::quiz {

namespace {

constexpr int kTopPlayerCount = 3;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kSecondsPerHour = 3600;

Text TwoDigits(int64_t number) {
  Text digits = ToText(static_cast<int>(number));
  return number < 10 ? u"0" + digits : digits;
}

bool HasCategory(const StatisticsAnswer& answer) { return answer.categoryName && !answer.categoryName->empty(); }
bool HasText(const std::optional<Text>& text) { return text && !text->empty(); }

// Counts the answer list itself and does not read the record's totalCorrectAnswers.
int RightAnswers(const User& record) {
  return static_cast<int>(std::count_if(record.answersResponseStats.begin(), record.answersResponseStats.end(),
                                        [](const StatisticsAnswer& answer) { return answer.isCorrect; }));
}

struct CategoryCounts {
  Dictionary<int> asked;
  Dictionary<int> right;
  Dictionary<float> rate;
};

// Every key at 0 first, so that the bank's order stands; an answer of an unknown category adds its key.
CategoryCounts CountByCategory(const std::vector<Text>& keys, const std::vector<const User*>& records) {
  CategoryCounts counts;
  for (const Text& key : keys) {
    Entry(counts.asked, key);
    Entry(counts.right, key);
  }
  for (const User* record : records)
    for (const StatisticsAnswer& answer : record->answersResponseStats) {
      if (!HasCategory(answer)) continue;
      Entry(counts.asked, *answer.categoryName) += 1;
      Entry(counts.right, *answer.categoryName) += answer.isCorrect ? 1 : 0;
    }
  // Both tables always gain a key together, so each asked category is also found among the right
  // ones and the pointer can be followed.
  for (const auto& [key, asked] : counts.asked)
    Entry(counts.rate, key) = Percentage(*FindEntry(counts.right, key), asked);
  return counts;
}

// Picks the players by number of right answers, then orders the picked ones by percentage. A
// player with 1 of 1 right is therefore left out when three others have two or more right, but one
// with 5 of 5 stands above one with 8 of 10. Both sorts are stable, so ties keep their earlier
// order.
std::vector<UserScoreData> TopKnowledgeablePlayers(const std::vector<User>& records) {
  std::vector<const User*> byRightAnswers;
  for (const User& record : records) byRightAnswers.push_back(&record);
  std::stable_sort(byRightAnswers.begin(), byRightAnswers.end(),
                   [](const User* a, const User* b) { return RightAnswers(*a) > RightAnswers(*b); });
  if (byRightAnswers.size() > kTopPlayerCount) byRightAnswers.resize(kTopPlayerCount);
  std::vector<UserScoreData> rows;
  for (const User* record : byRightAnswers)
    rows.push_back({record->username, record->userEmail,
                    KnowledgeScore(record->totalCorrectAnswers, record->totalAttemptedQuestions)});
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
  return rows;
}

}  // namespace

User CollectedRecord(User record) {
  // "Ann_7" becomes "Ann". Without an underscore, find gives npos and substr keeps the whole name.
  if (record.username) record.username = record.username->substr(0, record.username->find(u'_'));
  if (record.scores < 0) record.scores = 0;
  return record;
}

// Gives a whole number from 0 up, and 0 when nothing was asked. Halves go to the even neighbour: 1
// of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
float Percentage(int right, int asked) {
  if (asked < 1) return 0;
  const float share = static_cast<float>(right) / static_cast<float>(asked) * 100.0f;
  return std::nearbyint(share);  // the default rounding mode takes ties to even
}

// Cuts the fraction off where Percentage rounds: 2 of 3 gives 66 here and 67 there.
int KnowledgeScore(int right, int attempted) {
  if (attempted < 1) return 0;
  const float share = static_cast<float>(right) / static_cast<float>(attempted) * 100.0f;
  return share > 0 ? static_cast<int>(share) : 0;
}

std::vector<Text> CategoryKeys(const Quiz& bank) {
  std::vector<Text> keys;
  for (const Question& question : bank.questionList) {
    if (!HasText(question.categoryName)) continue;
    // A linear search keeps the keys in the order of their first question, which a sorted set
    // would lose.
    if (std::find(keys.begin(), keys.end(), *question.categoryName) == keys.end())
      keys.push_back(*question.categoryName);
  }
  return keys;
}

// Whole hours are left out, so the minutes stay within 00 to 59: 3725 seconds give "02:05". A
// negative time counts as 0.
Text MinutesAndSeconds(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  return TwoDigits(seconds % kSecondsPerHour / kSecondsPerMinute) + u":" + TwoDigits(seconds % kSecondsPerMinute);
}

Text ReportDate(const LocalTime& time) {
  return ToText(time.day) + u"/" + ToText(time.month) + u"/" + ToText(time.year);
}

Text ClockTime12(const LocalTime& time) {
  // Hours 0 and 12 both read as 12, and 13 reads as 01; the text does not tell morning from
  // afternoon.
  const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
  return TwoDigits(hour) + u":" + TwoDigits(time.minute);
}

// The parts are not padded: a time of 9:07:00 ends the name with "_9_7_0". Copy 2 adds "_2" to
// that, while a copy number of 1 or less adds nothing.
std::string ReportFileName(const LocalTime& time, int copy) {
  std::string name = "Report_";
  for (int part : {time.day, time.month, time.year, time.hour, time.minute, time.second})
    name += std::to_string(part) + "_";
  name.pop_back();  // the separator after the seconds
  if (copy > 1) name += "_" + std::to_string(copy);
  return name;
}

GeneralStatReport BuildMatchReport(const MatchReportInputs& inputs) {
  GeneralStatReport report;
  report.reportLanguage = ToText(inputs.language.empty() ? std::string("en") : inputs.language);
  report.language = report.reportLanguage;
  report.date = ReportDate(inputs.today);
  report.startTime = ClockTime12(inputs.matchStart);
  report.campaign = ToText(inputs.campaign);
  report.campaignID = inputs.campaignID;
  report.gameName = inputs.gameName;

  std::vector<const User*> everyone;
  // A set, so a question answered by several players counts once in totalNumOfQuestions.
  std::set<int> questions;
  for (const User& record : inputs.records) {
    // These pointers reach into inputs.records, which must stay unchanged while they are in use.
    everyone.push_back(&record);
    report.totalNumOfAskedQuestions += record.totalAttemptedQuestions;
    report.totalNumOfCorrectAnswers += RightAnswers(record);
    for (const StatisticsAnswer& answer : record.answersResponseStats) questions.insert(answer.questionID);
  }
  report.totalNumOfQuestions = static_cast<int>(questions.size());
  report.totalSuccessRatePercentage = Percentage(report.totalNumOfCorrectAnswers, report.totalNumOfAskedQuestions);

  CategoryCounts total = CountByCategory(inputs.categoryKeys, everyone);
  report.totalNumOfAskedQuestionsByCategory = std::move(total.asked);
  report.totalNumOfCorrectAnswersByCategory = std::move(total.right);
  report.totalSuccessRatePercentageByCategory = std::move(total.rate);

  report.topKnowlegeablePlayers = TopKnowledgeablePlayers(inputs.records);

  // Each row is its own player's, so two players of one name keep their own address and place.
  std::vector<size_t> byScore;
  // Sorts positions instead of records, so that each row still leads back to its player. Scores
  // 10, 30, 20 give the order 1, 2, 0 and the places 3, 1, 2. Equal scores keep the records' order
  // and still get different places.
  for (size_t i = 0; i < inputs.records.size(); ++i) byScore.push_back(i);
  std::stable_sort(byScore.begin(), byScore.end(),
                   [&](size_t a, size_t b) { return inputs.records[a].scores > inputs.records[b].scores; });
  std::vector<int> place(inputs.records.size(), 0);
  for (size_t row = 0; row < byScore.size(); ++row) {
    const User& record = inputs.records[byScore[row]];
    report.leaderboard.push_back({record.username, record.userEmail, static_cast<int>(std::trunc(record.scores))});
    place[byScore[row]] = static_cast<int>(row) + 1;
  }

  const Text matchLength = MinutesAndSeconds(inputs.matchSeconds);
  report.totalPlayTime = matchLength;
  report.numOfUsers = static_cast<int>(inputs.records.size());

  for (size_t i = 0; i < inputs.records.size(); ++i) {
    const User& record = inputs.records[i];
    // A player without an address gets no part of their own, but still counts in the totals, the
    // leaderboard and numOfUsers.
    if (!HasText(record.userEmail)) continue;
    UserStatReport player;
    player.userName = record.username;
    player.email = record.userEmail;
    player.age = record.userAge;
    player.division = record.division;
    // A record with no play time, or an empty one, takes the length of the whole match.
    player.playTime = HasText(record.playTime) ? *record.playTime : matchLength;
    player.placeInLeaderboard = place[i];
    for (const StatisticsAnswer& answer : record.answersResponseStats) {
      // Answers without a category are left out of the player's counts and rate, yet stay in
      // answerList below.
      if (!HasCategory(answer)) continue;
      player.numOfAskedQuestions += 1;
      player.numOfCorrectAnswers += answer.isCorrect ? 1 : 0;
    }
    player.successRatePercentage = Percentage(player.numOfCorrectAnswers, player.numOfAskedQuestions);
    // A list of one record gives the player the same starting keys, in the same order, as the
    // match totals, with 0 for categories they never met.
    CategoryCounts own = CountByCategory(inputs.categoryKeys, {&record});
    player.numOfAskedQuestionsByCategory = std::move(own.asked);
    player.numOfCorrectAnswersByCategory = std::move(own.right);
    player.successRatePercentageByCategory = std::move(own.rate);
    if (!record.answersResponseStats.empty()) player.answerList = record.answersResponseStats;
    report.users.push_back(std::move(player));
  }
  return report;
}

std::string ReportJson(const GeneralStatReport& report) { return WriteJson(report, JsonStyle::Indented); }

}  // namespace flickwell::quiz
