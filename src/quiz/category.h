#pragma once

#include <optional>
#include <string>

#include "platform/picture.h"
#include "platform/text.h"

namespace flickwell::quiz {

// One category picture: a character of the campaign, or one of the default pictures.
struct CategoryTextureDetail {
  std::optional<Text> categoryName;
  std::string categoryCode;  // the character code, 1-based, in decimal
  Sprite categorySprite;     // may be empty
};

// One quiz category of the running game.
struct Category {
  std::optional<Text> categoryName;
  int categoryScores = 0;
  int noOfCorrectAnswers = 0;    // this game
  int categoryScannedCount = 0;  // questions asked this game
  int categoryCorrectAnswerCount = 0;
  CategoryTextureDetail textureDetails;
};

}  // namespace flickwell::quiz
