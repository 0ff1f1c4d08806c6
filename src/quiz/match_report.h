#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quiz/learning_records.h"
#include "quiz/quiz.h"
#include "quiz/wall_clock.h"

// The match report as a rule over plain data: the figures, the player lists and the exact JSON that the
// web API reads. The master device's PostDataCtrl gathers the inputs and sends the result.
namespace flickwell::quiz {

// A final record as the master device collects it: the name cut at its first "_", a negative score as 0.
User CollectedRecord(User record);

// A whole-number percentage of right ÷ asked in single precision, ties to the even number (1 of 8 is 12,
// 3 of 8 is 38); 0 when nothing was asked.
float Percentage(int right, int asked);

// The knowledge score of the top players: right ÷ attempted × 100 cut to a whole number (2 of 3 is 66);
// 0 when nothing was attempted.
int KnowledgeScore(int right, int attempted);

// Every category name of the bank, once, in bank order. Names are compared exactly.
std::vector<Text> CategoryKeys(const Quiz& bank);

// "mm:ss" of a span; whole hours are dropped, so 65 minutes 10 seconds is "05:10".
Text MinutesAndSeconds(int64_t seconds);
// "7/3/2025": day, month and year without leading zeros.
Text ReportDate(const LocalTime& time);
// "02:05" for 14:05: the 12-hour clock, two digits each, no AM or PM.
Text ClockTime12(const LocalTime& time);
// "Report_7_3_2025_14_5_9": the name of a stored report. A second report within the same second takes
// `copy` 2 ("Report_7_3_2025_14_5_9_2"), and so on, so that neither is lost.
std::string ReportFileName(const LocalTime& time, int copy = 1);

struct MatchReportInputs {
  // The final records in order of arrival, names already cut at their first "_".
  std::vector<User> records;
  std::vector<Text> categoryKeys;
  std::string language;  // the selected language code; "en" when empty
  std::string campaign;
  int campaignID = 0;
  std::optional<Text> gameName;
  LocalTime today;
  LocalTime matchStart;
  int64_t matchSeconds = 0;
};

// Answers whose category has no key (a device on another campaign or language) get a key of their own,
// after the bank's keys, in the order they are met.
GeneralStatReport BuildMatchReport(const MatchReportInputs& inputs);

// The body of the report's POST and of a stored report: indented by two blanks, floats with a fraction.
std::string ReportJson(const GeneralStatReport& report);

}  // namespace flickwell::quiz
