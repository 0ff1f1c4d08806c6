#pragma once

#include <optional>
#include <vector>

#include "platform/json.h"
#include "platform/text.h"

// The learning statistics of a match: each player's record, filled by the quiz after every answer and
// sent to the master device at the end, and the match report that the master device builds from them.
// Texts that may be missing are optional and written as null.
namespace flickwell::quiz {

// One quiz category's counts inside a player's record.
struct CategoryStats {
  std::optional<Text> categoryName;
  int categoryCorrectAnsCount = 0;
  int categoryWrongAnsCount = 0;
};
FLICKWELL_RECORD(CategoryStats, categoryName, categoryCorrectAnsCount, categoryWrongAnsCount);

// One answered or timed-out question.
struct StatisticsAnswer {
  int questIndex = 0;  // the question's position in the loaded bank, from 0
  int categoryID = 0;
  int questionID = 0;
  int questionCategory = 0;  // the question's categoryID again: the web API reads both
  std::optional<Text> categoryName;
  bool isCorrect = false;
};
FLICKWELL_RECORD(StatisticsAnswer, questIndex, categoryID, questionID, questionCategory, categoryName, isCorrect);

// A player's learning record.
struct User {
  std::optional<Text> username;  // the network nickname until the master device cuts it at the first "_"
  std::optional<Text> userEmail;
  int userAge = 0;
  std::optional<Text> division;
  int quizScore = 0;
  int totalScore = 0;
  float scores = 0;              // the match's quiz score, a whole number
  std::optional<Text> playTime;  // "mm:ss", written when the player's game ends
  int totalRounds = 0;
  int totalWrongAnswers = 0;  // time-outs count as wrong
  int totalCorrectAnswers = 0;
  int totalAttemptedQuestions = 0;
  std::vector<CategoryStats> characterCategoryStats;   // one per category of the bank, in category order
  std::vector<StatisticsAnswer> answersResponseStats;  // in answer order

  // The record of the stand-alone registration screen: one round, an empty play time, no division.
  static User Registered(Text name, Text email, int age);
};
FLICKWELL_RECORD(User, username, userEmail, userAge, division, quizScore, totalScore, scores, playTime, totalRounds,
                 totalWrongAnswers, totalCorrectAnswers, totalAttemptedQuestions, characterCategoryStats,
                 answersResponseStats);

// One row of the report's player lists.
struct UserScoreData {
  std::optional<Text> userName;
  std::optional<Text> email;
  int score = 0;
};
FLICKWELL_RECORD(UserScoreData, userName, email, score);

// One player's part of the report.
struct UserStatReport {
  std::optional<Text> userName;
  std::optional<Text> email;
  int age = 0;
  std::optional<Text> division;
  Text playTime;
  int playedNumOfRounds = 0;
  int placeInLeaderboard = 0;  // from 1; 0 when the player has no row
  int numOfAskedQuestions = 0;
  int numOfCorrectAnswers = 0;
  float successRatePercentage = 0;
  Dictionary<int> numOfAskedQuestionsByCategory;
  Dictionary<int> numOfCorrectAnswersByCategory;
  Dictionary<float> successRatePercentageByCategory;
  std::optional<std::vector<StatisticsAnswer>> answerList;  // null, not empty, for a player without answers
};
FLICKWELL_RECORD(UserStatReport, userName, email, age, division, playTime, playedNumOfRounds, placeInLeaderboard,
                 numOfAskedQuestions, numOfCorrectAnswers, successRatePercentage, numOfAskedQuestionsByCategory,
                 numOfCorrectAnswersByCategory, successRatePercentageByCategory, answerList);

// The match report that the master device posts to the web API.
struct GeneralStatReport {
  Text reportLanguage;
  Text date;       // "d/m/yyyy"
  Text startTime;  // "hh:mm" on the 12-hour clock
  std::optional<Text> campaign;
  int campaignID = 0;
  std::optional<Text> gameName;
  Text language;
  Text teamName;
  int totalNumOfQuestions = 0;  // distinct questions answered
  int totalNumOfAskedQuestions = 0;
  int totalNumOfCorrectAnswers = 0;
  float totalSuccessRatePercentage = 0;
  Dictionary<int> totalNumOfAskedQuestionsByCategory;
  Dictionary<int> totalNumOfCorrectAnswersByCategory;
  Dictionary<float> totalSuccessRatePercentageByCategory;
  // The web API reads this key with this spelling.
  std::vector<UserScoreData> topKnowlegeablePlayers;
  std::vector<UserScoreData> topStrategistPlayers;
  std::vector<UserScoreData> leaderboard;
  int totalNumOfRounds = 0;
  Text totalPlayTime;  // "mm:ss"
  int numOfUsers = 0;
  std::vector<UserStatReport> users;  // the players with an e-mail address
};
FLICKWELL_RECORD(GeneralStatReport, reportLanguage, date, startTime, campaign, campaignID, gameName, language, teamName,
                 totalNumOfQuestions, totalNumOfAskedQuestions, totalNumOfCorrectAnswers, totalSuccessRatePercentage,
                 totalNumOfAskedQuestionsByCategory, totalNumOfCorrectAnswersByCategory,
                 totalSuccessRatePercentageByCategory, topKnowlegeablePlayers, topStrategistPlayers, leaderboard,
                 totalNumOfRounds, totalPlayTime, numOfUsers, users);

}  // namespace flickwell::quiz
