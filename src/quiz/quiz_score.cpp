/*
 * Turns a player's answers and finishing place into one number: the place's factor scales the
 * share of right answers, which is boosted as they use up the bank.
 */
#include "quiz/quiz_score.h"

#include <algorithm>
#include <iterator>

namespace flickwell::quiz {

namespace {
constexpr int kPlaceFactors[] = {40, 30, 20, 10};
constexpr int kLaterPlaceFactor = 1;
}  // namespace

int PlaceFactor(int finishedBefore) {
  // A negative count also gets the later-place factor, so the table is not read out of range.
  if (finishedBefore >= 0 && finishedBefore < static_cast<int>(std::size(kPlaceFactors)))
    return kPlaceFactors[finishedBefore];
  return kLaterPlaceFactor;
}

float QuizScore(int right, int answered, int bankSize, int finishedBefore) {
  if (answered < 1) return 0;
  const float total = static_cast<float>(std::max(1, bankSize));
  // With 5 right of 10 from a bank of 20, the divisor is 15, and the first place scores 40 x 0.5 x
  // 20/15 x 100, about 2667.
  const float divisor = std::max(1.0f, total - static_cast<float>(right));
  const float share = static_cast<float>(right) / static_cast<float>(answered);
  return static_cast<float>(PlaceFactor(finishedBefore)) * (share * (total / divisor) * 100.0f);
}

}  // namespace flickwell::quiz
