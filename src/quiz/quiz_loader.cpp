/*
 * Turns a stored or built-in question bank into the quiz's questions and categories.
 * ReadQuestionDataFromJsonFiles runs two routines in turn, and the flag bankRead tells it whether
 * the first one produced a bank. If no bank has been derived from the campaigns document, or its
 * pictures are lacking, the content store is asked to derive it while this routine waits. The
 * second routine settles the category pictures, and ReadLoadedCharactersData then copies them into
 * QuizMngr. A category's position must mean the same in categoryTexturesList, categoryList and
 * shuffledID, so these are rebuilt together.
 */
#include "quiz/quiz_loader.h"

#include "content/content_paths.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "quiz/quiz_mngr.h"

namespace flickwell::quiz {

namespace {

using content::UpdateAPIManager;
using content::UpdateDataParser;

// Lets the content store finish its own start-up read first.
constexpr double kLoadDelaySeconds = 1;
constexpr float kQuestionPictureTexelsPerUnit = 100;
// The codes run from 1 to this number, so a new built-in picture must take the next number as its
// resource name.
constexpr int kBuiltInCategoryCount = 6;

// Returns a copy, so a routine can hand the document on and wait without depending on the parser.
// None when there is no parser or it holds no document.
std::optional<content::CampaignsUpdateData> DocumentInMemory() {
  UpdateDataParser* parser = UpdateDataParser::Instance.Get();
  return parser ? parser->campaignsUpdateData : std::nullopt;
}

// Subfolders don't count: a folder that is missing, empty or holds nothing but folders gives
// false.
bool HoldsAFile(const std::string& folder) {
  std::optional<std::vector<FolderEntry>> entries = ListFolder(folder);
  if (!entries) return false;
  for (const FolderEntry& entry : *entries)
    if (!entry.isFolder) return true;
  return false;
}

}  // namespace

void QuizLoader::Wake() {
  // The first live loader keeps its place, and a later one removes its whole node before it takes
  // any pictures.
  if (Instance && Instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
  if (defaultCategoryData.empty()) defaultCategoryData = BuiltInCategoryPictures();
}

// Code and list position differ by one: code "1" with the picture "art/characters/1" stands at
// position 0, and code "6" at position 5.
std::vector<DefaultCategoryPicture> QuizLoader::BuiltInCategoryPictures() {
  std::vector<DefaultCategoryPicture> pictures;
  for (int code = 1; code <= kBuiltInCategoryCount; ++code)
    pictures.push_back({std::to_string(code), BuiltInResources::SpriteOf("art/characters/" + std::to_string(code))});
  return pictures;
}

Routine QuizLoader::ReadQuestionDataFromJsonFiles() {
  co_await Seconds{kLoadDelaySeconds};
  // The wait lasts until the inner routine has ended, so bankRead has its final value when it is
  // tested.
  co_await StartRoutine(ReadQuestionsFromJson());
  // A bank that couldn't be read leaves the categories as they were.
  if (!bankRead) co_return;
  co_await StartRoutine(LoadCategoryTexturesFromJson());
}

Routine QuizLoader::ReadQuestionsFromJson() {
  // Cleared first, so that each early exit below counts as a failure even when an earlier load
  // succeeded.
  bankRead = false;
  UpdateAPIManager* paths = UpdateAPIManager::Instance.Get();
  // No path comes out when the content store is absent or the selection gives none; both cases go
  // on to the branches below.
  const std::optional<std::string> bankPath =
      paths ? content::SelectedContentPath(paths->quizJsonFilePath, paths->questionFileName) : std::nullopt;

  std::optional<std::string> text;
  if (bankPath && FileExists(*bankPath)) {
    // A bank derived before its pictures were fetched is derived again, so that its questions point at them.
    if (!FolderExists(paths->questionImagesPath)) {
      std::optional<content::CampaignsUpdateData> document = DocumentInMemory();
      // Without a document in memory there is nothing to derive from, so the count is 0 and the
      // stored bank is read as it is.
      imgCounter = document ? CountQuestionImageLinks(*document) : 0;
      if (imgCounter > 0) {
        paths->ShowExtraDownloadingScreen();
        co_await paths->StartRoutine(paths->SaveQuestionsToJsonFile(std::move(document), false));
        // The content store is looked up again because it may have gone during the wait.
        if (UpdateAPIManager* again = UpdateAPIManager::Instance.Get()) again->CloseExtraDownloadingScreen();
      }
    }
    Log::Info("Reading the questions of " + *bankPath);
    // Read after the repair, so that the text is that of the newly derived bank.
    text = ReadFile(*bankPath);
  } else if (!paths || !FileExists(paths->allApiFilePath) || FolderExists(paths->quizJsonFilePath)) {
    Log::Info("Reading the built-in questions");
    // Used when there is no content store, when no document is stored, or when the bank folder
    // exists but lacks this selection's file.
    text = BuiltInResources::Text(defaultQuestionsJsonFilePath);
  } else {
    // A document is stored, but no bank has been derived from it yet.
    paths->ShowExtraDownloadingScreen();
    if (std::optional<content::CampaignsUpdateData> document = DocumentInMemory()) {
      co_await paths->StartRoutine(paths->SaveQuestionsToJsonFile(std::move(document), false));
      if (UpdateAPIManager* again = UpdateAPIManager::Instance.Get()) again->CloseExtraDownloadingScreen();
    } else {
      paths->CloseExtraDownloadingScreen();
    }
    Log::Info("Reading the questions derived just now");
    // Without a path the text stays empty, and the check below logs the failure and ends the load.
    if (bankPath) text = ReadFile(*bankPath);
  }

  if (!text) {
    Log::Error("The question bank can't be found for " + bankPath.value_or("the selection"));
    co_return;
  }
  std::string error;
  std::optional<Quiz> bank = ParseQuiz(*text, &error);
  if (!bank) {
    Log::Error("The question bank can't be read: " + error);
    co_return;
  }
  // The old bank is replaced only after the new one has parsed, so bad text can't wipe out
  // questions that were already usable.
  quiz = std::move(bank);
  bankRead = true;
}

Routine QuizLoader::LoadCategoryTexturesFromJson() {
  bool useStored = false;
  if (UpdateAPIManager* paths = UpdateAPIManager::Instance.Get()) {
    const std::string& pictures = paths->characterImagesPath;
    const std::optional<std::string> campaignFolder = content::SelectedCampaignPath(pictures, "");
    // The folder of all pictures isn't enough: the selected campaign's own folder must hold at
    // least one file, or the pictures are fetched.
    if (FolderExists(pictures) && campaignFolder && HoldsAFile(*campaignFolder)) {
      useStored = true;
    } else if (FileExists(paths->allApiFilePath)) {
      if (std::optional<content::CampaignsUpdateData> document = DocumentInMemory())
        co_await paths->StartRoutine(paths->DownloadCharacterImages(std::move(document)));
      useStored = true;
    }
  }
  // The content side builds the list from the stored pictures itself, when the campaign is in the document.
  if (useStored) {
    // Looked up afresh, since the download above may have waited. If the content store has gone,
    // the default pictures below are used.
    UpdateAPIManager* paths = UpdateAPIManager::Instance.Get();
    // A false result ends the routine here, so the default list doesn't replace what the content
    // side has done.
    if (paths && !paths->LoadCharacterImages()) co_return;
  }

  // With no bank loaded, an empty Quiz stands in, so the defaults can still be worked out.
  categoryTexturesList = DefaultCategoryTextures(quiz.value_or(Quiz{}), defaultCategoryData);
  ReadLoadedCharactersData();
  if (QuizMngr* mngr = QuizMngr::Instance.Get()) mngr->SetProgressCatgryImages();
}

// Safe to call again after any change of categoryTexturesList: the lists are cleared before they
// are filled. Without a QuizMngr the questions are still checked and the count is logged.
void QuizLoader::ReadLoadedCharactersData() {
  QuizMngr* mngr = QuizMngr::Instance.Get();
  if (mngr) {
    mngr->categoryList.clear();
    try {
      for (const CategoryTextureDetail& picture : categoryTexturesList) {
        Category category;
        category.categoryName = picture.categoryName;
        category.textureDetails = picture;
        mngr->categoryList.push_back(std::move(category));
      }
    } catch (const std::exception& failure) {
      Log::Error(std::string("Something wrong happend in ReadLoadedCharactersData() -> ") + failure.what());
    }
    mngr->shuffledID.clear();
    // Three pictures give the positions 0, 1 and 2. These are positions in the list, not category
    // codes.
    for (size_t position = 0; position < categoryTexturesList.size(); ++position)
      mngr->shuffledID.push_back(static_cast<int>(position));
  }
  Log::Info("Total Category Count : {}", categoryTexturesList.size());
  AssignQuestionImages();
  if (mngr) mngr->SetProgressCatgryImages();
}

// A question's picture is decoded when the question is asked (QuizMngr), not here: a bank of 200 pictured
// questions would hold some 400 MB of pixels from the start. What stays here is the log of a question that
// no category can ask.
void QuizLoader::AssignQuestionImages() {
  if (!quiz) return;
  for (Question& question : quiz->questionList) {
    question.quest_sprite = {};
    // ShowQuestion looks questions up by category code, so one with an empty code is never matched
    // to a category.
    if (question.catgryCode.empty()) {
      Log::Info("Cant Read the sprite for this Question : " + ToUtf8(question.categoryName.value_or(Text())) +
                "\t Code : " + ToUtf8(question.question));
    }
  }
}

// A file that exists but can't be decoded also gives an empty sprite, so a caller need test only
// the result.
Sprite QuizLoader::SetStoredTexToUI_IMG(const std::string& path) {
  Sprite picture;
  if (path.empty() || !FileExists(path)) return picture;
  picture.texture = LoadPNG(path);
  picture.texelsPerUnit = kQuestionPictureTexelsPerUnit;
  return picture.texture ? picture : Sprite{};
}

std::shared_ptr<const Texture> QuizLoader::LoadPNG(const std::string& path) { return UpdateAPIManager::LoadPNG(path); }

}  // namespace flickwell::quiz
