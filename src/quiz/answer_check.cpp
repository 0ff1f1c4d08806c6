/*
 * Orders, paces and judges the answers of one question and formats its countdown. The functions
 * keep no state between calls: each works from its arguments alone, and only the shuffle draws
 * random numbers.
 */
#include "quiz/answer_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace flickwell::quiz {

namespace {
constexpr float kSecondsPerMinute = 60;

Text TwoDigits(int number) { return number < 10 ? u"0" + ToText(number) : ToText(number); }
}  // namespace

bool IsRightAnswer(const std::vector<Answer>& answers, TextView pressed) {
  return std::any_of(answers.begin(), answers.end(),
                     [pressed](const Answer& answer) { return answer.isCorrect && answer.answer == pressed; });
}

std::vector<Answer> InRandomOrder(const std::vector<Answer>& answers, Random& random) {
  struct Keyed {
    std::array<uint64_t, 2> key;
    const Answer* answer;
  };
  std::vector<Keyed> keyed;
  // The pointers refer into the caller's vector, so sorting moves small entries and the answers
  // are copied once, at the end.
  for (const Answer& answer : answers) keyed.push_back({random.Key128(), &answer});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.key[0] != b.key[0] ? a.key[0] < b.key[0] : a.key[1] < b.key[1];
  });
  std::vector<Answer> ordered;
  for (const Keyed& entry : keyed) ordered.push_back(*entry.answer);
  return ordered;
}

// Four answers of 40 units in total give 0.1 seconds a unit, four seconds in all.
float TypingDelay(const std::vector<Answer>& answers) {
  size_t length = 0;
  for (const Answer& answer : answers) length += answer.answer.size();
  if (length == 0) return 0;
  return static_cast<float>(answers.size()) / static_cast<float>(length);
}

// Time below zero shows as "00:00", and fractions are dropped: 65.9 gives "01:05".
Text CountdownText(float secondsLeft) {
  const float left = std::max(0.0f, secondsLeft);
  const int minutes = static_cast<int>(std::floor(left / kSecondsPerMinute));
  const int seconds = static_cast<int>(std::floor(std::fmod(left, kSecondsPerMinute)));
  return TwoDigits(minutes) + u":" + TwoDigits(seconds);
}

}  // namespace flickwell::quiz
