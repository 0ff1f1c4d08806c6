/*
 * Shuffles category positions and picks the questions of a category, with "General" as the
 * fallback.
 */
#include "quiz/question_choice.h"

#include <utility>

namespace flickwell::quiz {

void ShuffleCategoryPositions(std::vector<int>& positions, Random& random) {
  // For three entries i is 2, then 1; an empty or single-entry list ends at the first test.
  for (size_t i = positions.size(); i-- > 1;) std::swap(positions[i], positions[random.Range(0, static_cast<int>(i))]);
}

CategoryQuestions QuestionsOfCategory(const Quiz& bank, int code) {
  CategoryQuestions found;
  for (size_t i = 0; i < bank.questionList.size(); ++i) {
    const std::string& own = bank.questionList[i].catgryCode;
    if (own.empty()) continue;
    const std::optional<int> number = ParseInt(own);
    if (!number) {
      found.unreadableCode = own;
      break;
    }
    if (*number == code) found.positions.push_back(i);
  }
  if (!found.positions.empty()) return found;
  // A bank whose unreadable code comes before the first match also gets here.
  for (size_t i = 0; i < bank.questionList.size(); ++i) {
    const std::optional<Text>& name = bank.questionList[i].categoryName;
    if (name && name->find(u"General") != Text::npos) found.positions.push_back(i);
  }
  return found;
}

}  // namespace flickwell::quiz
