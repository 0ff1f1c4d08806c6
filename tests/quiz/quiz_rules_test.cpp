/*
 * Tests the quiz's rules as plain functions, without a device or a scene: judging an answer,
 * typing speed, countdown text, shuffling, choosing a category's questions, and streaks. Functions
 * that draw at random take a Random from the caller, which the tests create with a fixed number to
 * make the draws repeatable. Streaks keep their state in an AnswerRun that is passed from call to
 * call, so the order of the answers decides the result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "quiz/answer_check.h"
#include "quiz/answer_streaks.h"
#include "quiz/question_choice.h"

namespace flickwell::quiz {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;
using State = AnswersStatOngoingStates;

// Leaving out the category gives a question without any category name, which is not the same as an
// empty name.
Question Asked(int id, std::string code, std::optional<Text> category = std::nullopt) {
  Question question;
  question.id = id;
  question.catgryCode = std::move(code);
  question.categoryName = std::move(category);
  return question;
}

TEST(AnswerCheck, AnyCorrectAnswerOfTheSameTextIsRight) {
  // The first "Saturn" is a wrong answer and the second a right one, so a check that stops at the
  // first matching text would fail.
  const std::vector<Answer> answers = {{u"Saturn", false}, {u"Saturn", true}, {u"Mars", false}, {u"Venus", false}};
  EXPECT_TRUE(IsRightAnswer(answers, u"Saturn"));
  EXPECT_FALSE(IsRightAnswer(answers, u"Mars"));
  EXPECT_FALSE(IsRightAnswer(answers, u"saturn"));  // exactly as written
  EXPECT_FALSE(IsRightAnswer(answers, u""));
}

TEST(AnswerCheck, TypingTakesAboutASecondAnAnswerCountedIn16BitUnits) {
  // Two answers share 3 + 2 = 5 characters, so each character waits 2 / 5 = 0.4 seconds.
  EXPECT_FLOAT_EQ(TypingDelay({{u"Yes", true}, {u"No", false}}), 2.0f / 5);
  // A character outside the 16-bit range counts twice.
  EXPECT_FLOAT_EQ(TypingDelay({{u"\U0001F600ab", true}}), 1.0f / 4);
  // With no characters to type the delay is 0 instead of the result of a division by zero.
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
  // Three answers have 3 * 2 * 1 = 6 orders; with 200 draws an evenly working shuffle has
  // practically no chance of missing one.
  EXPECT_EQ(orders.size(), 6u);
}

TEST(AnswerCheck, CountdownShowsMinutesAndSeconds) {
  const struct {
    float left;
    const char16_t* shown;
  } cases[] = {{20, u"00:20"}, {19, u"00:19"}, {89, u"01:29"}, {65, u"01:05"}, {0, u"00:00"}, {-1, u"00:00"}};
  // Time left is split into minutes and seconds, 89 = 60 + 29 giving 01:29. A negative rest is
  // shown as zero.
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
  // A single position has no partner to swap with, so here it does stay in place.
  std::vector<int> one = {0};
  ShuffleCategoryPositions(one, random);
  EXPECT_THAT(one, ElementsAre(0));
}

TEST(QuestionChoice, CollectsByTheCategorysOwnCodeWithAGeneralFallback) {
  Quiz bank;
  bank.questionList = {Asked(1, "1", u"Science"), Asked(2, "3", u"History"), Asked(3, "", u"General"),
                       Asked(4, "3", u"History"), Asked(5, "5", u"General knowledge")};
  // The results are positions in the question list and not ids: code 3 gives 1 and 3, where
  // questions 2 and 4 stand.
  EXPECT_THAT(QuestionsOfCategory(bank, 3).positions, ElementsAre(1, 3));
  EXPECT_THAT(QuestionsOfCategory(bank, 1).positions, ElementsAre(0));
  // No question of code 2: the questions whose category name says "General", whatever their code.
  EXPECT_THAT(QuestionsOfCategory(bank, 2).positions, ElementsAre(2, 4));

  // The new question moves the later ones up by one, and its code is not a number. Collecting
  // stops there, before the questions of code 3 at positions 2 and 4, so the "General" ones, now
  // at 3 and 5, are used instead.
  bank.questionList.insert(bank.questionList.begin() + 1, Asked(6, "x", u"Art"));
  const CategoryQuestions stopped = QuestionsOfCategory(bank, 3);
  EXPECT_EQ(stopped.unreadableCode, "x");
  EXPECT_THAT(stopped.positions, ElementsAre(3, 5));  // nothing of code 3 before it: the fallback

  Quiz none;
  none.questionList = {Asked(1, "1"), Asked(2, "2", u"Science")};
  // With neither a matching code nor a "General" category the list is empty; a question without a
  // category name does no harm.
  EXPECT_TRUE(QuestionsOfCategory(none, 4).positions.empty());
}

TEST(AnswerStreaks, RunsOfRightAndWrongGiveTheirStates) {
  const struct {
    const char* answers;
    // The count is the length of the current run, and an answer of the other kind starts again at
    // 1. A third right answer gives the top state and further ones keep it.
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
    // No right answers and two wrong ones in a row, made afresh for every trial because the call
    // changes it.
    AnswerRun run{0, 2};
    const StreakState streak = AddCorrectAnswer(run, random);
    EXPECT_EQ(streak.count, 1);
    EXPECT_EQ(run.ongoingWrongAnswers, 0);
    comebacks += streak.state == State::CORRECT_AFTER_SEVERAL_WRONG ? 1 : 0;
  }
  // About 51 percent of 1000 trials. Chance alone varies the count by some 16, so a margin of 60
  // is wide enough for it.
  EXPECT_NEAR(comebacks, 510, 60);
}

}  // namespace
}  // namespace flickwell::quiz
