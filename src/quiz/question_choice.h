#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/random.h"
#include "quiz/quiz.h"

// Which question a fresh turn asks: a category drawn at random, then one of its questions.
namespace flickwell::quiz {

// Shuffles in place: from the last entry down to the second, each swaps with one drawn from those before it.
void ShuffleCategoryPositions(std::vector<int>& positions, Random& random);

struct CategoryQuestions {
  std::vector<size_t> positions;  // in the bank, in bank order
  // The first code of the bank that isn't a number: the questions after it weren't looked at.
  std::optional<std::string> unreadableCode;
};

// The bank's questions of a category code. A category without any gets the questions whose category name
// contains "General", when the bank has some.
CategoryQuestions QuestionsOfCategory(const Quiz& bank, int code);

}  // namespace flickwell::quiz
