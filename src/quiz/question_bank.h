#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/campaigns_update_data.h"
#include "quiz/category.h"
#include "quiz/quiz.h"

namespace flickwell::quiz {

// The bank in a file's text, or nothing when the text isn't one (the reason then goes to `error`).
std::optional<Quiz> ParseQuiz(std::string_view text, std::string* error = nullptr);

// A picture that stands for a category when the campaign brings none: its name is the decimal typeIndex of
// the questions it pictures.
struct DefaultCategoryPicture {
  std::string name;
  Sprite picture;
};

// One category per picture, in the pictures' order, named and coded after the first question of the bank
// whose typeIndex is the picture's name. A picture that no question matches gives none; two pictures of
// one name give two alike.
std::vector<CategoryTextureDetail> DefaultCategoryTextures(const Quiz& bank,
                                                           const std::vector<DefaultCategoryPicture>& pictures);

// The question translations with a picture link, over every question of every campaign.
int CountQuestionImageLinks(const content::CampaignsUpdateData& document);

}  // namespace flickwell::quiz
