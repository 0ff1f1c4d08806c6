#pragma once

#include <vector>

#include "platform/random.h"
#include "platform/text.h"
#include "quiz/quiz.h"

// The answers of the question on screen: their order, how fast they are typed, and which press is right.
namespace flickwell::quiz {

// Right when some correct answer reads exactly as the pressed button, so two answers of one text are
// right alike when either is correct.
bool IsRightAnswer(const std::vector<Answer>& answers, TextView pressed);

// Every order equally likely: each answer gets a fresh random key and they are sorted by it.
std::vector<Answer> InRandomOrder(const std::vector<Answer>& answers, Random& random);

// Seconds between typed characters, so that typing all answers takes about a second an answer: the
// answer count over their total length in 16-bit units; 0 when there is nothing to type.
float TypingDelay(const std::vector<Answer>& answers);

// "00:19", "01:05": whole minutes and seconds of the time left.
Text CountdownText(float secondsLeft);

}  // namespace flickwell::quiz
