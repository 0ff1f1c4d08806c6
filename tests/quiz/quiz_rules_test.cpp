#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "quiz/answer_check.h"
#include "quiz/answer_streaks.h"
#include "quiz/question_choice.h"
#include "quiz/quiz_score.h"

namespace flickwell::quiz {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;
using State = AnswersStatOngoingStates;

Question Asked(int id, std::string code, std::optional<Text> category = std::nullopt) {
  Question question;
  question.id = id;
  question.catgryCode = std::move(code);
  question.categoryName = std::move(category);
  return question;
}

TEST(QuizScore, FollowsTheFormulaWithAFloorOnTheDivisorAndNothingForNoAnswers) {
  const struct {
    int right, answered, bank, before;
    float score;
  } cases[] = {
      {3, 4, 10, 0, 40 * (0.75f * (10.0f / 7.0f) * 100)},  // 4285.714
      {3, 4, 10, 1, 30 * (0.75f * (10.0f / 7.0f) * 100)},
      {1, 1, 1, 4, 1 * (1.0f * (1.0f / 1.0f) * 100)},  // right = bank: the divisor stays 1
      {5, 5, 3, 3, 10 * (1.0f * 3.0f * 100)},          // more right than the bank holds: still positive
      {0, 3, 10, 0, 0},
      {0, 0, 10, 0, 0},                        // no answers at all
      {2, 2, 0, 0, 40 * (1.0f * 1.0f * 100)},  // no bank loaded counts as one question
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(QuizScore(c.right, c.answered, c.bank, c.before), c.score)
        << c.right << "/" << c.answered << " of " << c.bank << " after " << c.before;
  EXPECT_NEAR(QuizScore(3, 4, 10, 0), 4285.714f, 0.001f);
  EXPECT_EQ(PlaceFactor(2), 20);
  EXPECT_EQ(PlaceFactor(7), 1);
}

TEST(QuizScore, MoreRightAnswersNeverGiveLess) {
  for (int bank : {1, 5, 12})
    for (int answered = 1; answered <= 15; ++answered)
      for (int right = 1; right <= answered; ++right)
        EXPECT_GE(QuizScore(right, answered, bank, 0), QuizScore(right - 1, answered, bank, 0))
            << right << "/" << answered << " of " << bank;
}

TEST(AnswerCheck, AnyCorrectAnswerOfTheSameTextIsRight) {
  const std::vector<Answer> answers = {{u"Saturn", false}, {u"Saturn", true}, {u"Mars", false}, {u"Venus", false}};
  EXPECT_TRUE(IsRightAnswer(answers, u"Saturn"));
  EXPECT_FALSE(IsRightAnswer(answers, u"Mars"));
  EXPECT_FALSE(IsRightAnswer(answers, u"saturn"));  // exactly as written
  EXPECT_FALSE(IsRightAnswer(answers, u""));
}

TEST(AnswerCheck, TypingTakesAboutASecondAnAnswerCountedIn16BitUnits) {
  EXPECT_FLOAT_EQ(TypingDelay({{u"Yes", true}, {u"No", false}}), 2.0f / 5);
  // A character outside the 16-bit range counts twice.
  EXPECT_FLOAT_EQ(TypingDelay({{u"\U0001F600ab", true}}), 1.0f / 4);
  EXPECT_FLOAT_EQ(TypingDelay({{u"", true}, {u"", false}}), 0);
  EXPECT_FLOAT_EQ(TypingDelay({}), 0);
}

TEST(AnswerCheck, RandomOrderKeepsEveryAnswerAndReachesEveryOrder) {
  const std::vector<Answer> answers = {{u"A", true}, {u"B", false}, {u"C", false}};
  Random random(7);
  std::set<std::vector<Text>> orders;
  for (int draw = 0; draw < 200; ++draw) {
    std::vector<Text> order;
    for (const Answer& answer : InRandomOrder(answers, random)) order.push_back(answer.answer);
    EXPECT_THAT(order, UnorderedElementsAreArray({u"A", u"B", u"C"}));
    orders.insert(order);
  }
  EXPECT_EQ(orders.size(), 6u);
}

TEST(AnswerCheck, CountdownShowsMinutesAndSeconds) {
  const struct {
    float left;
    const char16_t* shown;
  } cases[] = {{20, u"00:20"}, {19, u"00:19"}, {89, u"01:29"}, {65, u"01:05"}, {0, u"00:00"}, {-1, u"00:00"}};
  for (const auto& c : cases) EXPECT_EQ(CountdownText(c.left), c.shown) << c.left;
}

TEST(QuestionChoice, CategoryShuffleMovesEveryPositionAndKeepsThemAll) {
  Random random(3);
  for (int round = 0; round < 50; ++round) {
    std::vector<int> positions = {0, 1, 2, 3, 4, 5};
    ShuffleCategoryPositions(positions, random);
    EXPECT_THAT(positions, UnorderedElementsAreArray({0, 1, 2, 3, 4, 5}));
    // Each swap partner is drawn below the place, so nothing stays where it was.
    for (int place = 0; place < 6; ++place) EXPECT_NE(positions[place], place);
  }
  std::vector<int> one = {0};
  ShuffleCategoryPositions(one, random);
  EXPECT_THAT(one, ElementsAre(0));
}

TEST(QuestionChoice, CollectsByTheCategorysOwnCodeWithAGeneralFallback) {
  Quiz bank;
  bank.questionList = {Asked(1, "1", u"Science"), Asked(2, "3", u"History"), Asked(3, "", u"General"),
                       Asked(4, "3", u"History"), Asked(5, "5", u"General knowledge")};
  EXPECT_THAT(QuestionsOfCategory(bank, 3).positions, ElementsAre(1, 3));
  EXPECT_THAT(QuestionsOfCategory(bank, 1).positions, ElementsAre(0));
  // No question of code 2: the questions whose category name says "General", whatever their code.
  EXPECT_THAT(QuestionsOfCategory(bank, 2).positions, ElementsAre(2, 4));

  bank.questionList.insert(bank.questionList.begin() + 1, Asked(6, "x", u"Art"));
  const CategoryQuestions stopped = QuestionsOfCategory(bank, 3);
  EXPECT_EQ(stopped.unreadableCode, "x");
  EXPECT_THAT(stopped.positions, ElementsAre(3, 5));  // nothing of code 3 before it: the fallback

  Quiz none;
  none.questionList = {Asked(1, "1"), Asked(2, "2", u"Science")};
  EXPECT_TRUE(QuestionsOfCategory(none, 4).positions.empty());
}

TEST(AnswerStreaks, RunsOfRightAndWrongGiveTheirStates) {
  const struct {
    const char* answers;
    std::vector<StreakState> states;
  } cases[] = {
      {"RRRR", {{State::CORRECT, 1}, {State::SCORRED_OK, 2}, {State::SCORRED_PERFECT, 3}, {State::SCORRED_PERFECT, 4}}},
      {"WWW", {{State::WRONG, 1}, {State::WRONG, 2}, {State::SCORRED_BADLY, 3}}},
      {"WR", {{State::WRONG, 1}, {State::CORRECT, 1}}},
      {"RRW", {{State::CORRECT, 1}, {State::SCORRED_OK, 2}, {State::WRONG, 1}}},
  };
  for (const auto& c : cases) {
    AnswerRun run;
    Random random(1);
    std::vector<StreakState> got;
    for (const char* at = c.answers; *at; ++at)
      got.push_back(*at == 'R' ? AddCorrectAnswer(run, random) : AddWrongAnswer(run));
    ASSERT_EQ(got.size(), c.states.size()) << c.answers;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].state, c.states[i].state) << c.answers << " at " << i;
      EXPECT_EQ(got[i].count, c.states[i].count) << c.answers << " at " << i;
    }
  }
}

TEST(AnswerStreaks, AComebackAfterSeveralWrongIsGreetedAboutHalfTheTime) {
  Random random(11);
  int comebacks = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    AnswerRun run{0, 2};
    const StreakState streak = AddCorrectAnswer(run, random);
    EXPECT_EQ(streak.count, 1);
    EXPECT_EQ(run.ongoingWrongAnswers, 0);
    comebacks += streak.state == State::CORRECT_AFTER_SEVERAL_WRONG ? 1 : 0;
  }
  EXPECT_NEAR(comebacks, 510, 60);
}

}  // namespace
}  // namespace flickwell::quiz
