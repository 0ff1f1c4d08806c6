#include "match/finish_order.h"

#include <gtest/gtest.h>

namespace flickwell::match {
namespace {

TEST(FinishOrder, QuizScoreByPlaceAndAnswers) {
  const struct {
    int correct, answered, bank, before;
    float score;
  } cases[] = {
      {3, 4, 10, 0, 4285.714f},  // the worked example
      {3, 4, 10, 1, 3214.2856f}, {3, 4, 10, 4, 107.14285f}, {3, 4, 10, 9, 107.14285f}, {0, 0, 10, 0, 0},  // no answers
      {0, 3, 10, 0, 0},        // only wrong ones
      {10, 10, 10, 0, 40000},  // every question of the bank: the divisor stays 1
      {12, 12, 10, 0, 40000},  // more right answers than the bank holds: never less
  };
  for (const auto& c : cases)
    EXPECT_NEAR(QuizScore(c.correct, c.answered, c.bank, c.before), c.score, 1e-3)
        << c.correct << "/" << c.answered << " of " << c.bank << " after " << c.before;
}

TEST(FinishOrder, PlayTimeDropsHours) {
  EXPECT_EQ(PlayTime(0), "00:00");
  EXPECT_EQ(PlayTime(75.9), "01:15");
  EXPECT_EQ(PlayTime(3600 + 62), "01:02");
}

TEST(FinishOrder, WhoIsAskedToFinishAndWhenTheMatchIsOver) {
  using Names = std::vector<std::string>;
  const struct {
    Names finished, room;
    bool ask, ended;
  } cases[] = {
      {{}, {"A_1", "B_2"}, false, false},
      {{"A_1"}, {"A_1", "B_2"}, true, false},
      {{"A_1", "B_2"}, {"A_1", "B_2"}, false, true},
      {{"B_2"}, {"A_1", "B_2", "C_3"}, true, false},  // a room with a watcher: everyone else is asked at once
      {{"A_1"}, {"A_1"}, false, true},                // the other player left: the one entry ends it
      {{"A_1", "B_2"}, {"B_2"}, false, true},         // someone left after the finish
      // The first finisher left: the watcher who is still playing keeps the match open.
      {{"A_1", "B_2"}, {"B_2", "C_3"}, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShouldAskRemainingToFinish(c.finished, c.room), c.ask) << c.finished.size() << " of " << c.room.size();
    EXPECT_EQ(IsSessionEnded(c.finished, c.room), c.ended) << c.finished.size() << " of " << c.room.size();
  }
}

// A race plays on after its first finisher: only the one player of the room who has not finished is asked,
// counted by name, so a finisher who has left does not make two unfinished players look like one.
TEST(FinishOrder, ARaceAsksOnlyTheLastOneLeft) {
  using Names = std::vector<std::string>;
  const struct {
    Names finished, room;
    bool ask;
  } cases[] = {
      {{}, {"A_1", "B_2", "C_3"}, false},
      {{"A_1"}, {"A_1", "B_2"}, true},  // two players: as in a match
      {{"A_1"}, {"A_1", "B_2", "C_3"}, false},
      {{"A_1", "C_3"}, {"A_1", "B_2", "C_3"}, true},
      {{"A_1", "B_2"}, {"A_1", "B_2", "C_3", "D_4"}, false},
      {{"A_1", "B_2", "D_4"}, {"A_1", "B_2", "C_3", "D_4"}, true},
      {{"A_1"}, {"B_2", "C_3"}, false},  // the finisher left: two still race
      {{"A_1"}, {"A_1", "C_3"}, true},   // B left: C is the last one
      {{"A_1", "B_2", "C_3"}, {"A_1", "B_2", "C_3"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShouldAskToFinish(FinishRequest::LastOneLeft, c.finished, c.room), c.ask)
        << c.finished.size() << " of " << c.room.size();
  EXPECT_TRUE(ShouldAskToFinish(FinishRequest::EveryoneAfterFirst, {"A_1"}, {"A_1", "B_2", "C_3"}));
}

TEST(FinishOrder, AGameEndsWhenAShooterLeavesOrTheDeviceIsAlone) {
  EXPECT_TRUE(ShouldEndOwnGameAfterLeave(1, false, false));
  EXPECT_TRUE(ShouldEndOwnGameAfterLeave(3, true, false));
  EXPECT_FALSE(ShouldEndOwnGameAfterLeave(3, false, false)) << "a watcher left";
  EXPECT_FALSE(ShouldEndOwnGameAfterLeave(1, true, true)) << "already over: ended only once";
}

TEST(FinishOrder, OneReportFromOneRecordPerSender) {
  const std::vector<std::string> both{"A_1", "B_2"};
  FinalRecordTally tally;
  EXPECT_TRUE(tally.Accept("A_1"));
  EXPECT_FALSE(tally.Accept("A_1")) << "a second record from the same sender";
  EXPECT_FALSE(tally.TakeReportTurn(both));
  EXPECT_TRUE(tally.Accept("B_2"));
  EXPECT_TRUE(tally.TakeReportTurn(both));
  EXPECT_FALSE(tally.TakeReportTurn(both));
  EXPECT_FALSE(tally.TakeReportTurn({"A_1"})) << "a leave after the report posts nothing more";

  FinalRecordTally leftEarly;
  leftEarly.Accept("A_1");
  EXPECT_FALSE(leftEarly.TakeReportTurn(both));
  EXPECT_TRUE(leftEarly.TakeReportTurn({"A_1"})) << "the other left before sending";

  // A record of someone who has left does not stand in for one still to come.
  FinalRecordTally leaver;
  leaver.Accept("B_2");
  leaver.Accept("A_1");
  EXPECT_FALSE(leaver.TakeReportTurn({"A_1", "C_3"}));

  FinalRecordTally afterMasterLeft;
  afterMasterLeft.MarkReported();
  afterMasterLeft.Accept("B_2");
  EXPECT_FALSE(afterMasterLeft.TakeReportTurn({"B_2"})) << "the master that left had posted it";
}

TEST(FinishOrder, EndPanelForms) {
  EXPECT_EQ(ShortName(u"Ana_42"), u"Ana");
  EXPECT_EQ(ShortName(u"Ana_Maria_42"), u"Ana");
  EXPECT_EQ(ShortName(u"Boris"), u"Boris");
  EXPECT_EQ(ShortName(std::string("Ana_42")), "Ana");
  const struct {
    float score;
    int shown;
  } cases[] = {{7.9f, 7}, {-3, 0}, {0, 0}, {4285.714f, 4285}, {1e12f, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(ShownScore(c.score), c.shown) << c.score;
}

}  // namespace
}  // namespace flickwell::match
