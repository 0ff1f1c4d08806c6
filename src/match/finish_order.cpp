/*
 * Decides from plain name lists and numbers how a match ends and what a finisher scores; it sends
 * nothing and keeps no state outside FinalRecordTally. CoversRoom, a search by name, underlies the
 * end of the session, the request to everyone and the single report.
 */
#include "match/finish_order.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace flickwell::match {

int PlaceFactor(int finishedBefore) {
  constexpr int kFactors[] = {40, 30, 20, 10};
  return finishedBefore >= 0 && finishedBefore < 4 ? kFactors[finishedBefore] : 1;
}

float QuizScore(int correct, int answered, int bankQuestions, int finishedBefore) {
  if (answered <= 0) return 0;
  const float rightShare = static_cast<float>(correct) / static_cast<float>(answered);
  // With 5 right of 10 from a bank of 20, the first finisher gets 40 x (0.5 x 20/15 x 100), about
  // 2666.7.
  const float rarity = static_cast<float>(bankQuestions) / static_cast<float>(std::max(1, bankQuestions - correct));
  return static_cast<float>(PlaceFactor(finishedBefore)) * (rightShare * rarity * 100.f);
}

std::string PlayTime(double seconds) {
  // The remainders keep both fields to two digits, so the text fits its buffer: 3725 seconds give
  // "02:05".
  const long long whole = std::max(0LL, static_cast<long long>(seconds));
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
  return text;
}

bool CoversRoom(const std::vector<std::string>& have, const std::vector<std::string>& roomNicknames) {
  // An empty room counts as covered, so callers check for an empty list themselves.
  for (const std::string& player : roomNicknames)
    if (std::find(have.begin(), have.end(), player) == have.end()) return false;
  return true;
}

bool IsSessionEnded(const std::vector<std::string>& finished, const std::vector<std::string>& roomNicknames) {
  return !finished.empty() && CoversRoom(finished, roomNicknames);
}

bool ShouldAskRemainingToFinish(const std::vector<std::string>& finished,
                                const std::vector<std::string>& roomNicknames) {
  return !finished.empty() && !CoversRoom(finished, roomNicknames);
}

bool ShouldAskToFinish(FinishRequest rule, const std::vector<std::string>& finished,
                       const std::vector<std::string>& roomNicknames) {
  if (rule == FinishRequest::EveryoneAfterFirst) return ShouldAskRemainingToFinish(finished, roomNicknames);
  // By name, not by count: a finisher who has since left is no longer one of the room.
  int unfinished = 0;
  // With A and B finished and B, C, D present, two are unfinished and nobody is asked; once D
  // leaves, C is.
  for (const std::string& player : roomNicknames)
    unfinished += std::find(finished.begin(), finished.end(), player) == finished.end() ? 1 : 0;
  return !finished.empty() && unfinished == 1;
}

bool ShouldEndOwnGameAfterLeave(int roomPlayers, bool shooterLeft, bool myGameOver) {
  return !myGameOver && (roomPlayers <= 1 || shooterLeft);
}

bool FinalRecordTally::Accept(const std::string& sender) { return senders.insert(sender).second; }

bool FinalRecordTally::TakeReportTurn(const std::vector<std::string>& roomNicknames) {
  // A failed try leaves the turn open, so it can be repeated after another record or a departure.
  if (reported || senders.empty()) return false;
  if (!CoversRoom(std::vector<std::string>(senders.begin(), senders.end()), roomNicknames)) return false;
  reported = true;
  return true;
}

// Without an underscore, find gives npos and the whole name stays.
Text ShortName(TextView fullName) { return Text(fullName.substr(0, fullName.find(u'_'))); }
std::string ShortName(const std::string& fullName) { return fullName.substr(0, fullName.find('_')); }

int ShownScore(float score) {
  // The negated test also turns NaN into 0.
  if (!(score > 0)) return 0;
  // This is the largest float below 2^31; converting anything bigger to int would be undefined.
  return score >= 2147483520.f ? 2147483647 : static_cast<int>(score);
}

}  // namespace flickwell::match
