/*
 * Follows a question bank from its JSON file to the categories shown in the game. The loading
 * tests put banks among the built-in resources or the stored content of a test device, build a
 * scene or start the loader by hand, let time pass, and then read the result through the loader's
 * and the quiz manager's Instance. The remaining tests call the category function and the JSON
 * reader and writer directly, without a scene. Restart gives each case in a loop a new start.
 */
#include "quiz/quiz_loader.h"

#include <gtest/gtest.h>

#include "content/content_paths.h"
#include "content/content_test_fixture.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "quiz/question_bank.h"
#include "quiz/quiz_mngr.h"

namespace flickwell::quiz {
namespace {

using content::ContentTest;

// Writes a bank with one question per {id, type} pair. Code and category name both come from the
// type, so {3, 2} becomes question 3 with code "2" in "Category 2".
std::string Bank(std::initializer_list<std::pair<int, int>> idsAndTypes) {
  Quiz bank;
  for (auto [id, type] : idsAndTypes) {
    Question question;
    question.id = id;
    question.typeIndex = type;
    question.catgryCode = std::to_string(type);
    question.categoryName = u"Category " + ToText(type);
    bank.questionList.push_back(question);
  }
  return WriteJson(bank, JsonStyle::Indented);
}

class Loading : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // Ids 1 to 3 mark the built-in bank; the stored ones use 40 and 41, so the ids alone tell
    // which bank was loaded.
    PutResource("DefaultData/DefaultQuestions.json", Bank({{1, 1}, {2, 2}, {3, 2}}));
  }
  void Start() {
    BuildStartScene();
    Run(1.5);
  }
  // Needs a scene with a QuizLoader in it, since Instance is used unchecked. A loader that holds
  // no bank gives an empty list.
  std::vector<int> QuestionIds() {
    std::vector<int> ids;
    On([&] {
      if (const auto& bank = QuizLoader::Instance->quiz)
        for (const Question& question : bank->questionList) ids.push_back(question.id);
    });
    return ids;
  }
  // The stored content of campaign "Lumbrook" in "en", with its own bank.
  void StoreLumbrook() {
    PutContent("api_json", content::DocumentText({content::SmallCampaign("Lumbrook", 3)}));
    PutContent("Questions/Lumbrook/en/Question.json", Bank({{40, 1}}));
    ASSERT_TRUE(CreateFolders(JoinPath(Root(), "QuestionsImgs")));
  }
};

TEST_F(Loading, TheSelectionsStoredBankWinsOverTheBuiltInOne) {
  StoreLumbrook();
  Start();
  EXPECT_EQ(QuestionIds(), (std::vector<int>{40}));
}

TEST_F(Loading, BuiltInBankServesWhereNoStoredBankDoes) {
  const struct {
    const char* what;
    std::string campaign;
  } cases[] = {
      {"another campaign's bank is stored", "Quorlings"},
      {"a campaign name that is no folder name", "../Lumbrook"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    StoreLumbrook();
    // A file where the unsafe name would lead, to show that nobody goes there.
    PutContent("Lumbrook/en/Question.json", Bank({{41, 1}}));
    SetPref(content::kSelectedCampaignPref, c.campaign);
    SetPref("SelectedLanguagePrefs", "en");
    On([&] {
      // The paths must be set before the reading routine starts, because the stored bank is looked
      // for by the selected campaign and language. The preferences are therefore written before
      // this block.
      auto& paths = device->CreateNode("UpdateAPIManager").Add<content::UpdateAPIManager>();
      device->CreateNode("QuizLoader").Add<QuizLoader>();
      paths.SetAllFilesPath();
      QuizLoader::Instance->StartRoutine(QuizLoader::Instance->ReadQuestionsFromJson());
    });
    Run(0.1);
    // Id 40 here would mean that another campaign's bank was taken. Id 41 would mean that
    // "../Lumbrook" had been followed out of the Questions folder.
    EXPECT_EQ(QuestionIds(), (std::vector<int>{1, 2, 3}));
  }
}

TEST(DefaultCategories, OnePerPictureFromTheFirstQuestionOfItsType) {
  const struct {
    int type;
    const char16_t* name;
  } questions[] = {{-1, u"None"}, {2, u"Birds"}, {1, u"Trees"}, {2, u"Later birds"}};
  Quiz bank;
  for (const auto& entry : questions) {
    Question question;
    question.typeIndex = entry.type;
    question.catgryCode = std::to_string(entry.type);
    question.categoryName = Text(entry.name);
    bank.questionList.push_back(question);
  }
  // The result follows the order of the pictures, not that of the bank: "1" comes first although
  // Birds precedes Trees among the questions. "Later birds" loses to the first question of type 2,
  // and picture "3" drops out because no question has that type.
  const auto categories = DefaultCategoryTextures(bank, {{"1", {}}, {"2", {}}, {"3", {}}, {"2", {}}});
  ASSERT_EQ(categories.size(), 3u) << "a picture that no question matches makes no category";
  EXPECT_EQ(categories[0].categoryName, u"Trees");
  EXPECT_EQ(categories[1].categoryName, u"Birds");
  EXPECT_EQ(categories[1].categoryCode, "2");
  EXPECT_EQ(categories[2].categoryName, u"Birds") << "two pictures of one type give two alike";
}

TEST_F(Loading, CategoriesAndTheProgressStripFollowTheLoadedBank) {
  const struct {
    int categories;
    Vec2 cell;
    Vec2 spacing;
  } cases[] = {{6, {120, 120}, {75, 0}}, {5, {100, 100}, {3, 3}}, {2, {100, 100}, {3, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.categories);
    Restart();
    Quiz built;
    // Id, type and code are the same number, so the code of the last category can be compared with
    // the count.
    for (int type = 1; type <= c.categories; ++type) {
      Question question;
      question.id = type;
      question.typeIndex = type;
      question.catgryCode = std::to_string(type);
      built.questionList.push_back(question);
    }
    PutResource("DefaultData/DefaultQuestions.json", WriteJson(built));

    // The scene builder fills these by reference when the scene is built, so they have to outlive
    // the Run below.
    std::vector<Ref<Node>> slots;
    Ref<ui::GridLayout> grid;
    device->RegisterScene("Start", [&](Device& d) {
      d.CreateNode("UpdateAPIManager").Add<content::UpdateAPIManager>();
      d.CreateNode("UpdateDataParser").Add<content::UpdateDataParser>();
      auto& loader = d.CreateNode("QuizLoader").Add<QuizLoader>();
      // Seven pictures for at most six types: the pictures without a question must not add
      // categories.
      for (int type = 1; type <= 7; ++type) loader.defaultCategoryData.push_back({std::to_string(type), {}});
      auto& mngr = d.CreateNode("QuizMngr").Add<QuizMngr>();
      Node& strip = d.CreateNode("Strip");
      auto& layout = strip.Add<ui::GridLayout>();
      layout.cellSpacing = {3, 3};
      grid = layout.Self<ui::GridLayout>();
      for (int i = 0; i < 6; ++i) {
        Node& slot = d.CreateNode("Slot", &strip);
        d.CreateNode("characterImg", &slot).Add<ui::Image>();
        // Starts at "7" so that the "0" expected later proves that loading resets the counter.
        d.CreateNode("questCounterTxt", &slot).Add<ui::Label>().SetText("7");
        slots.push_back(slot.Self());
        mngr.catgryProgressImages.push_back(slot.Self());
      }
    });
    Run(1.5);

    On([&] {
      QuizMngr& mngr = *QuizMngr::Instance;
      EXPECT_EQ(mngr.categoryList.size(), static_cast<size_t>(c.categories));
      // After loading, the positions are still in their plain order, 0 to n - 1; nothing has been
      // shuffled yet.
      std::vector<int> positions(c.categories);
      for (int i = 0; i < c.categories; ++i) positions[i] = i;
      EXPECT_EQ(mngr.shuffledID, positions);
      EXPECT_EQ(mngr.categoryList.back().textureDetails.categoryCode, std::to_string(c.categories));
    });
    EXPECT_EQ(grid->cellSize, c.cell);
    EXPECT_EQ(grid->cellSpacing, c.spacing);
    for (int i = 0; i < 6; ++i) {
      // With two categories slots 0 and 1 are shown and 2 to 5 are hidden. The counters of hidden
      // slots are not checked.
      EXPECT_EQ(slots[i]->ActiveSelf(), i < c.categories) << "slot " << i;
      if (i < c.categories) {
        EXPECT_EQ(slots[i]->FindChild("questCounterTxt")->Get<ui::Label>()->GetText(), u"0");
      }
    }
  }
}

TEST(QuestionBankFile, KeepsItsKeysInOrderWithNullsForWhatIsNeverStored) {
  Question question;
  question.id = 7;
  question.question = u"Q";
  question.typeIndex = -1;
  question.catgryCode = "-1";
  question.answers = {{u"Yes", true}};
  question.quest_sprite.texelsPerUnit = 50;  // in memory only
  // The whole text is compared, so renaming, reordering or dropping a key fails here. The unset
  // category name becomes null while the empty paths stay "", and quest_sprite is null even though
  // a value was set in memory.
  EXPECT_EQ(WriteJson(Quiz{{question}}),
            R"({"questionList":[{"id":7,"question":"Q","index":0,"categoryID":0,"categoryName":null,)"
            R"("typeIndex":-1,"catgryCode":"-1","answers":[{"answer":"Yes","isCorrect":true}],"audio":null,)"
            R"("videoPath":"","spritePath":"","quest_sprite":null,"rightAnswer":0,"bonus":0.0,"time":0.0}]})");

  // Reading is lenient about what is there: a null text becomes an empty one, the unknown key
  // "extra" is skipped, and absent keys are no error.
  const auto read = ParseQuiz(R"({"questionList":[{"id":3,"question":null,"extra":1,"audio":null,)"
                              R"("quest_sprite":null,"catgryCode":"2"}]})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->questionList.at(0).id, 3);
  EXPECT_EQ(read->questionList.at(0).question, u"");
  EXPECT_EQ(read->questionList.at(0).catgryCode, "2");
  // A value of the wrong kind is not converted: an id given as a string makes the whole bank fail
  // to parse.
  EXPECT_FALSE(ParseQuiz(R"({"questionList":[{"id":"3"}]})"));
}

}  // namespace
}  // namespace flickwell::quiz
