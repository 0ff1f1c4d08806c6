/*
 * Reads a question bank from JSON, pairs default pictures with the bank's categories and counts
 * the picture links in campaign content.
 */
#include "quiz/question_bank.h"

namespace flickwell::quiz {

std::optional<Quiz> ParseQuiz(std::string_view text, std::string* error) {
  Quiz bank;
  if (!ReadJson(text, bank, error)) return std::nullopt;
  return bank;
}

std::vector<CategoryTextureDetail> DefaultCategoryTextures(const Quiz& bank,
                                                           const std::vector<DefaultCategoryPicture>& pictures) {
  std::vector<CategoryTextureDetail> categories;
  for (const DefaultCategoryPicture& picture : pictures) {
    for (const Question& question : bank.questionList) {
      // The index is compared as decimal text: a picture named "3" matches typeIndex 3, one named
      // "03" doesn't.
      if (std::to_string(question.typeIndex) != picture.name) continue;
      categories.push_back(CategoryTextureDetail{question.categoryName, question.catgryCode, picture.picture});
      // Many questions share a typeIndex; stopping at the first keeps it to one category per
      // picture.
      break;
    }
  }
  return categories;
}

int CountQuestionImageLinks(const content::CampaignsUpdateData& document) {
  int links = 0;
  for (const auto& campaign : document.campaigns)
    for (const auto& question : campaign.questions)
      for (const auto& translation : question.translations)
        if (!translation.image.empty()) links += 1;
  return links;
}

}  // namespace flickwell::quiz
