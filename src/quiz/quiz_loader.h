#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/scene.h"
#include "quiz/category.h"
#include "quiz/question_bank.h"
#include "quiz/quiz.h"

namespace flickwell::quiz {

// Loads the question bank of the selected campaign and language, from its stored "Question.json" or from the
// built-in bank, and then the category pictures: the campaign's characters, or the default pictures. The
// content store starts every load; the loader does nothing by itself.
class QuizLoader : public Component {
 public:
  static inline LiveInstance<QuizLoader> Instance;

  std::string defaultQuestionsJsonFilePath = "DefaultData/DefaultQuestions";
  // The pictures of the built-in categories; the built-in mascots unless the scene gives others.
  std::vector<DefaultCategoryPicture> defaultCategoryData;
  // Empty: the quiz asks no question.
  std::vector<CategoryTextureDetail> categoryTexturesList;
  // None until a load has succeeded; a failed load leaves what was there.
  std::optional<Quiz> quiz;
  int imgCounter = 0;  // question picture links counted before a repair

  // Waits a second, reads the bank, and builds the categories once the bank could be read.
  Routine ReadQuestionDataFromJsonFiles();
  Routine ReadQuestionsFromJson();
  Routine LoadCategoryTexturesFromJson();
  // Rebuilds the quiz's categories, the positions to draw from, the question pictures and the progress strip
  // from categoryTexturesList.
  void ReadLoadedCharactersData();
  void AssignQuestionImages();
  // The stored picture as a sprite of the whole picture, or an empty one when the file is missing.
  Sprite SetStoredTexToUI_IMG(const std::string& path);
  static std::shared_ptr<const Texture> LoadPNG(const std::string& path);

  // The six mascots that ship with the game, named "1" to "6" after the built-in bank's categories.
  static std::vector<DefaultCategoryPicture> BuiltInCategoryPictures();

 protected:
  void Wake() override;

 private:
  bool bankRead = false;
};

}  // namespace flickwell::quiz
