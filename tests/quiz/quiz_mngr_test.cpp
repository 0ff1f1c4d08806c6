/*
 * Plays quiz questions on one simulated device, from the request to ask until the verdict closes
 * and the match is told the outcome. Each test loads a small bank, asks through the manager or the
 * match's partner interface, lets simulated time pass for typing and the countdown, and taps rows.
 * The results are read from three places: the messages a recorder has collected, the player's
 * record in the manager, and a listener subscribed to the answer events. Answers appear in random
 * order, so rows are found by their text.
 */
#include "quiz/quiz_mngr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "match/match_partners.h"
#include "match/player_turn_timer.h"
#include "quiz/player_answers_ongoing_statistics.h"
#include "quiz/question_timer.h"
#include "quiz/quiz_fixture.h"

namespace flickwell::quiz {
namespace {

using shell::MSG_ID;
using ::testing::ElementsAre;
using testing::QuizDevice;
using ::testing::UnorderedElementsAre;

// Typing shows about a second an answer; four answers are typed well within this.
constexpr double kTypingSeconds = 5;

// Listens as the voice-overs do.
class StreakListener : public Component {
 public:
  // Each entry is the announced state with the length of the run that led to it, in order of
  // arrival.
  std::vector<std::pair<AnswersStatOngoingStates, int>> heard;
  // One entry per settled question, true for a right answer. A size check therefore also shows
  // that a late or second press was not counted.
  std::vector<bool> answers;

 protected:
  void Begin() override {
    PlayerAnswersOngoingStatistics::onAnswerStateChanged.Subscribe(
        *this, [this](AnswersStatOngoingStates state, int count) { heard.emplace_back(state, count); });
    QuizMngr::OnSetAnswerState.Subscribe(*this, [this](bool right) { answers.push_back(right); });
  }
};

class QuizQuestion : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listener must have subscribed before a test asks anything, or the first answer would go
    // unheard.
    phone.device.Run([&] { listener = &phone.device.CreateNode("Listener").Add<StreakListener>(); });
    phone.Frame();
  }
  // Names the category instead of leaving it to the draw. The position is an index into the
  // manager's category list and not a category code: in the small bank position 1 holds code 3.
  void Ask(int position) {
    phone.device.Run([&] { phone.quiz->ShowQuestion({0, position, position + 1}); });
  }
  Text Timer() { return phone.quiz->timerRef->questionTimerText->GetText(); }

  QuizDevice phone{"phone"};
  StreakListener* listener = nullptr;
};

TEST_F(QuizQuestion, NoCategoriesLoadedAsksNothing) {
  // Starts as true, so that the false expected below can only come from the calls.
  bool asked = true;
  phone.device.Run([&] { asked = phone.quiz->SendMessageToAskQuestion() || phone.quiz->AsksQuestions(); });
  // Longer than the twenty seconds a question lasts, so a countdown started by mistake would have
  // run out and sent its message by now.
  phone.Run(25);
  EXPECT_FALSE(asked);
  EXPECT_FALSE(phone.PanelShown());
  EXPECT_TRUE(phone.recorder->messages.empty());
}

TEST_F(QuizQuestion, ARightAnswerLetsThePlayerShoot) {
  phone.LoadSmallBank();
  bool asked = false;
  phone.device.Run([&] { asked = phone.quiz->SendMessageToAskQuestion(); });
  ASSERT_TRUE(asked);
  EXPECT_EQ(phone.recorder->Count(MSG_ID::CC_SEND_USER_ANSWERING_A_QUESTION_STATUS), 1);
  EXPECT_TRUE(phone.PanelShown());
  // Nothing can be pressed while the answers are still being typed.
  phone.Frame();
  phone.Tap(phone.Row(0));
  phone.Tap(phone.Row(1));
  EXPECT_TRUE(listener->answers.empty());

  phone.Run(kTypingSeconds);
  // A copy, because its fields are compared after the question has closed.
  const Question asked_question = *phone.quiz->currentAskedQuestion;
  std::vector<Text> shown;
  for (int place = 0; place < 4; ++place)
    if (phone.Row(place).ActiveSelf()) shown.push_back(phone.AnswerOf(place));
  ASSERT_EQ(shown.size(), asked_question.answers.size());  // a question of two answers hides two rows
  // The small bank lists the right answer first; on screen it can be in any row, hence the look-up
  // by text.
  const Text right = asked_question.answers[0].answer;
  phone.TapAnswer(right);
  const int place = phone.RowShowing(right);
  EXPECT_TRUE(phone.Marked(place, "smallTickImg"));
  EXPECT_FALSE(phone.Marked(place, "smallCrossImg"));
  EXPECT_THAT(listener->answers, ElementsAre(true));
  EXPECT_TRUE(phone.quiz->rightVerdict->ActiveSelf());
  EXPECT_FALSE(phone.quiz->timeUpVerdict->ActiveSelf());
  // The mark and the verdict come at once, but the match hears of the result only when the verdict
  // has been shown for about two seconds. That is why the same count is 0 here and 1 after the
  // next Run.
  EXPECT_EQ(phone.recorder->Count(MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER), 0);

  phone.Run(2.1);
  EXPECT_EQ(phone.recorder->Count(MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER), 1);
  EXPECT_EQ(phone.recorder->Count(MSG_ID::WRONG_ANSWER_DONT_MOVE), 0);
  EXPECT_FALSE(phone.PanelShown());

  const User& record = phone.quiz->userInGameDetails;
  EXPECT_EQ(record.totalCorrectAnswers, 1);
  EXPECT_EQ(record.totalAttemptedQuestions, 1);
  ASSERT_EQ(record.answersResponseStats.size(), 1u);
  const StatisticsAnswer& answer = record.answersResponseStats[0];
  // One position serves the category list, the statistics and the progress images alike, so the
  // three have to stay in the same order.
  const int position = phone.quiz->catIDForCatHolderRef;
  EXPECT_EQ(answer.questIndex, position);  // one question a category in the small bank
  EXPECT_EQ(answer.questionID, asked_question.id);
  EXPECT_EQ(answer.categoryID, asked_question.categoryID);
  EXPECT_EQ(answer.categoryName, asked_question.categoryName);
  EXPECT_TRUE(answer.isCorrect);
  EXPECT_EQ(record.characterCategoryStats[position].categoryCorrectAnsCount, 1);
  EXPECT_EQ(phone.quiz->categoryList[position].categoryScannedCount, 1);
  // The character of that category counts the right answer.
  EXPECT_EQ(phone.quiz->catgryProgressImages[position]->FindChild("questCounterTxt")->Get<ui::Label>()->GetText(),
            u"1");
  // Every row has its home letter back and no mark.
  for (int row = 0; row < 4; ++row) {
    // The letters follow the row and not the answer shown in it: row 0 is A and row 3 is D.
    EXPECT_EQ(phone.Part(phone.Row(row), "ImgCircleText")->Get<ui::Label>()->GetText(), Text(1, u'A' + row));
    EXPECT_FALSE(phone.Marked(row, "smallTickImg"));
  }
  EXPECT_THAT(listener->heard, ElementsAre(std::pair(AnswersStatOngoingStates::CORRECT, 1)));
}

// While the answers are typed the rows are dimmed and take no press; then they look and behave as
// buttons. They stay where they are.
TEST_F(QuizQuestion, TheRowsLookIdleUntilTheyTakePresses) {
  phone.LoadSmallBank();
  phone.device.Run([&] { phone.quiz->SendMessageToAskQuestion(); });
  struct Look {
    bool pressable = false, dimmed = false;
    Vec2 at;
  };
  // Takes one reading of a row. It counts as pressable only if the button is both enabled and
  // interactable, and as dimmed when its target's alpha is below 1.
  const auto look = [&](int place) {
    ui::Button* button = phone.quiz->answerBtnList[place].Get();
    return Look{button->Enabled() && button->Interactable(), button->target->color.a < 1,
                phone.Row(place).localPosition};
  };
  phone.Frame();
  phone.Frame();
  const Look typing = look(0);
  EXPECT_FALSE(typing.pressable);
  EXPECT_TRUE(typing.dimmed) << "a row that takes no press looks pressable while typed";
  bool sawTaking = false;
  // Goes frame by frame, about 300 frames, to catch even a single frame in which a row's look and
  // its behaviour disagree. Checking only at the end would miss that.
  for (double at = 0; at < kTypingSeconds; at += 1.0 / 60) {
    phone.Frame();
    for (int place = 0; place < 4; ++place) {
      // A question of two answers leaves two rows hidden; their look does not matter.
      if (!phone.Row(place).ActiveSelf()) continue;
      const Look now = look(place);
      EXPECT_EQ(now.dimmed, !now.pressable) << "row " << place << " at " << at;
      sawTaking = sawTaking || now.pressable;
    }
  }
  // Without this the loop would also pass if the rows stayed dimmed and dead throughout.
  EXPECT_TRUE(sawTaking) << "the rows never took presses";
  EXPECT_EQ(look(0).at, typing.at) << "the row moved";
  EXPECT_FALSE(look(0).dimmed);
}

TEST_F(QuizQuestion, ATimedOutQuestionGivesWrongAnswerDontMove) {
  phone.LoadSmallBank();
  Ask(1);
  phone.Run(0.5);
  // The countdown takes its first second off straight away, so half a second into a question of
  // twenty the label already reads 19.
  EXPECT_EQ(Timer(), u"00:19");
  // Each second's tick also costs the frame it starts in: twenty of them take a little over twenty seconds.
  phone.Run(18.4);
  // 0.5 + 18.4 = 18.9 seconds have passed, so time is not up yet. The next Run brings it to 21.4,
  // beyond twenty seconds and the extra frames.
  EXPECT_EQ(phone.recorder->Count(MSG_ID::WRONG_ANSWER_DONT_MOVE), 0);
  EXPECT_THAT(listener->answers, ElementsAre());
  phone.Run(2.5);
  EXPECT_EQ(Timer(), u"00:00");
  EXPECT_THAT(listener->answers, ElementsAre(false));
  // The right answer is shown to the player who ran out of time, with words that say the time is up.
  EXPECT_TRUE(phone.Marked(phone.RowShowing(u"Egyptians"), "smallTickImg"));
  EXPECT_TRUE(phone.quiz->timeUpVerdict->ActiveSelf());
  EXPECT_FALSE(phone.quiz->rightVerdict->ActiveSelf());
  EXPECT_EQ(phone.quiz->timeUpVerdict->Get<ui::Label>()->GetText(), u"Time's up!");
  // A press on it now, too late, counts for nothing.
  phone.TapAnswer(u"Egyptians");
  EXPECT_THAT(listener->answers, ElementsAre(false));

  // The message waits until the verdict has been shown, just as it does after a tapped answer.
  phone.Run(2.1);
  ASSERT_EQ(phone.recorder->Count(MSG_ID::WRONG_ANSWER_DONT_MOVE), 1);
  EXPECT_EQ(phone.recorder->Count(MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER), 0);
  EXPECT_FALSE(phone.quiz->timeUpVerdict->ActiveSelf());
  for (const shell::RXMsg& message : phone.recorder->messages)
    if (message.msgID == MSG_ID::WRONG_ANSWER_DONT_MOVE) {
      // Data gives a null pointer when the message carries another type, so this has to stop the
      // test before the text is read.
      ASSERT_NE(message.Data<Text>(), nullptr);
      EXPECT_EQ(*message.Data<Text>(), u"Wrong Answer");
    }
  const User& record = phone.quiz->userInGameDetails;
  EXPECT_EQ(record.totalWrongAnswers, 1);
  EXPECT_EQ(record.characterCategoryStats[1].categoryWrongAnsCount, 1);
  // A question that ran out of time still gets an entry among the answers, marked as wrong.
  EXPECT_FALSE(record.answersResponseStats.at(0).isCorrect);
  EXPECT_THAT(listener->heard, ElementsAre(std::pair(AnswersStatOngoingStates::WRONG, 1)));
}

TEST_F(QuizQuestion, AWrongAnswerMarksBothAndTheNextQuestionHasItsFullTime) {
  phone.LoadSmallBank();
  Ask(1);
  phone.Run(kTypingSeconds);
  // Compared without regard to order, since the rows are shuffled each time a question is shown.
  EXPECT_THAT((std::vector<Text>{phone.AnswerOf(0), phone.AnswerOf(1), phone.AnswerOf(2), phone.AnswerOf(3)}),
              UnorderedElementsAre(u"Egyptians", u"Romans", u"Vikings", u"Aztecs"));
  phone.TapAnswer(u"Vikings");
  // The tapped row gets the cross and the right one the tick; a wrong row that was not tapped
  // stays unmarked.
  EXPECT_TRUE(phone.Marked(phone.RowShowing(u"Vikings"), "smallCrossImg"));
  EXPECT_TRUE(phone.Marked(phone.RowShowing(u"Egyptians"), "smallTickImg"));
  EXPECT_FALSE(phone.Marked(phone.RowShowing(u"Romans"), "smallTickImg"));
  // A second press changes nothing.
  phone.TapAnswer(u"Egyptians");
  EXPECT_THAT(listener->answers, ElementsAre(false));
  phone.Run(2.1);
  EXPECT_EQ(phone.recorder->Count(MSG_ID::WRONG_ANSWER_DONT_MOVE), 1);

  Ask(0);
  phone.Run(0.5);
  // If the new countdown went on from where the old one stopped, the label would show less than 19
  // here.
  EXPECT_EQ(Timer(), u"00:19");
  // Questions count as attempted when they are settled, not when they are asked: the second one is
  // open and the total is still 1.
  EXPECT_EQ(phone.quiz->userInGameDetails.totalAttemptedQuestions, 1);
}

TEST_F(QuizQuestion, EveryCategoryIsAskedByItsOwnCode) {
  // Codes 1 and 3: the second category's questions are those of code 3, not of a missing code 2.
  phone.LoadSmallBank();
  Ask(1);
  ASSERT_TRUE(phone.quiz->currentAskedQuestion);
  EXPECT_EQ(phone.quiz->currentAskedQuestion->id, 31);
  // Holds the category's code, 3, while the position asked for was 1.
  EXPECT_EQ(phone.quiz->categoryTopicVisitedIndex, 3);

  // Drawn at random, both categories come up.
  std::vector<int> seen;
  // Each turn settles the open question, waits for the verdict to close and then asks again. The
  // first id recorded is therefore already a drawn one and not that of Ask(1) above.
  for (int turn = 0; turn < 12; ++turn) {
    phone.Run(kTypingSeconds);
    phone.TapAnswer(phone.quiz->currentAskedQuestion->answers[0].answer);
    phone.Run(2.1);
    phone.device.Run([&] { phone.quiz->SendMessageToAskQuestion(); });
    seen.push_back(phone.quiz->currentAskedQuestion->id);
  }
  EXPECT_THAT(seen, ::testing::Contains(11));
  EXPECT_THAT(seen, ::testing::Contains(31));
}

TEST_F(QuizQuestion, ACategoryWithoutQuestionsOrStatisticsPassesTheTurnAtOnce) {
  Quiz bank = testing::SmallBank();
  phone.LoadBank(bank, {{u"Space", "1"}, {u"Music", "7"}});
  Ask(1);  // no question of code 7, none of "General"
  EXPECT_EQ(phone.recorder->Count(MSG_ID::WRONG_ANSWER_DONT_MOVE), 1);
  EXPECT_FALSE(phone.PanelShown());

  // Position 0 does have a question, but the record no longer has statistics to count it in, so
  // this turn is passed on too.
  phone.device.Run([&] { phone.quiz->userInGameDetails.characterCategoryStats.clear(); });
  Ask(0);
  // The count runs on from the first case. Neither turn is an attempt or sends an answer event.
  EXPECT_EQ(phone.recorder->Count(MSG_ID::WRONG_ANSWER_DONT_MOVE), 2);
  EXPECT_EQ(phone.quiz->userInGameDetails.totalAttemptedQuestions, 0);
  EXPECT_TRUE(listener->answers.empty());
}

// A bank of pictured questions holds no pixels: each question's picture is decoded when the question is
// asked, and let go when the next one comes.
TEST_F(QuizQuestion, APictureIsDecodedWhenItsQuestionIsAskedAndLetGoWithTheNext) {
  Picture pixels;
  pixels.width = 90;
  pixels.height = 54;
  // Four bytes a pixel: 90 * 54 * 4 = 19440.
  pixels.pixels.assign(static_cast<size_t>(90 * 54 * 4), 200);
  const Question space = testing::SmallBank().questionList[0];  // of code 1
  Quiz bank;
  for (int number = 0; number < 3; ++number) {
    Question pictured = space;
    pictured.id = 100 + number;
    // A file of its own for each question, so that the texture's name tells which picture is
    // shown.
    pictured.spritePath = JoinPath(phone.folder, "question" + std::to_string(number) + ".png");
    ASSERT_TRUE(WriteFile(pictured.spritePath, EncodePng(pixels)));
    bank.questionList.push_back(pictured);
  }
  phone.LoadBank(bank, {{u"Space", "1"}});
  phone.device.Run([&] { phone.loader->ReadLoadedCharactersData(); });
  // Even after the loader has read its data, the bank holds only the paths; no sprite may be
  // filled yet.
  for (const Question& question : phone.loader->quiz->questionList) EXPECT_FALSE(question.quest_sprite);

  // Weak, so that the test itself does not keep the texture alive and spoil the check at the end.
  std::weak_ptr<const Texture> first;
  for (int asked = 0; asked < 2; ++asked) {
    Ask(0);
    phone.Run(0.1);
    const Question& shown = *phone.quiz->currentAskedQuestion;
    const Sprite& picture = phone.quiz->questionImage->sprite;
    ASSERT_TRUE(picture.texture);
    EXPECT_EQ(picture.texture->Name(), shown.spritePath) << "the question shows its own picture";
    if (asked == 0) first = picture.texture;
    // No row is named: the test only needs this question to be over before the next one is asked.
    phone.device.Run([&] { phone.quiz->SelectAnswer(nullptr); });
    phone.Run(2.5);
  }
  EXPECT_TRUE(first.expired()) << "the first question's picture is still held";
}

TEST_F(QuizQuestion, ARecordFromTheRegistrationScreenBecomesTheLocalOne) {
  phone.LoadSmallBank();
  phone.device.Run([&] {
    shell::MessageBus::Publish(
        shell::RXMsg::Create(MSG_ID::SET_USER_STATS_ATSTART, User::Registered(u"Ana", u"ana@example.org", 12)));
    // The same message with a payload of another type must be ignored; the checks below still
    // expect Ana's record.
    shell::MessageBus::Publish(shell::RXMsg::Create(MSG_ID::SET_USER_STATS_ATSTART, Text(u"not a record")));
  });
  const User& record = phone.quiz->userInGameDetails;
  EXPECT_EQ(record.username, u"Ana");
  EXPECT_EQ(record.totalRounds, 1);
  EXPECT_EQ(record.playTime, u"");
  // One statistics entry per loaded category, in the order of the category list. Without them a
  // category's turn would be passed on unasked.
  ASSERT_EQ(record.characterCategoryStats.size(), 2u);
  EXPECT_EQ(record.characterCategoryStats[1].categoryName, u"History");
  EXPECT_EQ(phone.quiz->currentGameMode, QuizMngr::GameMode::Quiz);
}

TEST_F(QuizQuestion, TheMatchAsksThroughItsPartnersAndGetsTheTallyAndTheFinalRecord) {
  phone.LoadSmallBank();
  match::PlayerTurnTimer* turnTimer = nullptr;
  phone.device.Run([&] {
    turnTimer = &phone.device.CreateNode("ClientManager").Add<match::PlayerTurnTimer>();
    // The clock has to be running beforehand, or the check that asking stops it would prove
    // nothing.
    turnTimer->StartPlayerTurnTimer();
    match::MatchPartners::Current().Quiz().MarkGameStart();
    match::MatchPartners::Current().Quiz().AskQuestion();
  });
  EXPECT_TRUE(phone.PanelShown());
  EXPECT_FALSE(turnTimer->IsRunning()) << "the turn's clock stands still while the player answers";
  phone.Run(kTypingSeconds);
  // The second answer in the bank's order is a wrong one, which gives the tally one answered and
  // none correct.
  phone.TapAnswer(phone.quiz->currentAskedQuestion->answers[1].answer);
  phone.Run(2.1);

  match::QuizTally tally;
  phone.device.Run([&] {
    auto& partners = match::MatchPartners::Current();
    tally = partners.Tally();
    // The play time is set before the record is sent, so the record that goes out already carries
    // it.
    partners.Quiz().SetLocalScore("03:07", 0);
    partners.Quiz().SendFinalRecord();
  });
  EXPECT_EQ(tally.answered, 1);
  EXPECT_EQ(tally.correct, 0);
  // Counts the whole loaded bank, not just the one question that was asked.
  EXPECT_EQ(tally.bankQuestions, 2);
  const shell::RXMsg& last = phone.recorder->messages.back();
  ASSERT_EQ(last.msgID, MSG_ID::SEND_ADDED_USER_FINAL_DATA);
  ASSERT_NE(last.Data<User>(), nullptr);
  EXPECT_EQ(last.Data<User>()->playTime, u"03:07");
  EXPECT_EQ(last.Data<User>()->totalWrongAnswers, 1);
}

}  // namespace
}  // namespace flickwell::quiz
