#include "legacy/race_rules.h"

#include <gtest/gtest.h>

#include "legacy/race_records.h"

namespace flickwell::legacy {
namespace {

TEST(RaceRules, WhereAPinMayGo) {
  const struct {
    int position, face;
    std::optional<int> target;
  } cases[] = {
      {0, 6, 1},
      {0, 5, std::nullopt},
      {1, 5, 6},
      {51, 1, 52},
      {52, 5, 57},
      {52, 6, std::nullopt},
      {57, 1, std::nullopt},
      {56, 1, 57},
      {3, 0, std::nullopt},
      {58, 1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MoveTarget(c.position, c.face), c.target) << c.position << " + " << c.face;
}

TEST(RaceRules, ChoosingAPin) {
  const struct {
    PinPositions pins;
    int pin, face;
    PinChoice choice;
  } cases[] = {
      {{0, 0, 0, 0}, 0, 6, PinChoice::LeaveStart},
      {{10, 0, 0, 0}, 0, 6, PinChoice::MoveAgain},
      {{10, 0, 0, 0}, 0, 4, PinChoice::Move},
      {{51, 0, 0, 0}, 0, 6, PinChoice::Move},     // a six that finishes the colour earns no roll
      {{10, 0, 0, 0}, 1, 4, PinChoice::Refuse},   // at its start without a six, while pin 0 can go
      {{0, 0, 0, 0}, 2, 4, PinChoice::Pass},      // nobody can go
      {{57, 30, 0, 0}, 0, 3, PinChoice::Refuse},  // finished, while another can go
      {{57, 55, 0, 0}, 1, 3, PinChoice::Pass},    // 58 is off the path, and nobody else can go
      {{55, 0, 0, 0}, 0, 6, PinChoice::Refuse},   // too far, but a six takes another pin out
      {{55, 56, 57, 54}, 3, 6, PinChoice::Pass},
      {{20, 0, 0, 0}, 4, 3, PinChoice::Refuse},  // no such pin
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChoosePin(c.pins, c.pin, c.face), c.choice)
        << "pin " << c.pin << " at " << c.pins[c.pin % 4] << " with " << c.face;
}

// The colours enter the shared track a quarter round apart, and leave it for columns of their own.
TEST(RaceRules, BoardSquares) {
  EXPECT_EQ(BoardSquare(0, 1), 0);
  EXPECT_EQ(BoardSquare(1, 1), 13);
  EXPECT_EQ(BoardSquare(0, 14), BoardSquare(1, 1));
  EXPECT_EQ(BoardSquare(3, 1), 39);
  EXPECT_EQ(BoardSquare(1, 51), BoardSquare(0, 12)) << "yellow's last track square is one before its start";
  EXPECT_EQ(BoardSquare(0, 0), -1);
  EXPECT_NE(BoardSquare(0, 52), BoardSquare(1, 52));
  for (int colour = 0; colour < kColours; ++colour)
    for (int position : kSafeSquares) EXPECT_TRUE(IsSafeSquare((BoardSquare(colour, position) % 52) + 1)) << position;
}

TEST(RaceRules, Captures) {
  const std::array<bool, kColours> all{true, true, true, true};
  BoardPositions board{};
  // Green lands on its 20, which is yellow's 7 and blue's 46.
  board[0] = {20, 0, 0, 0};
  board[1] = {7, 0, 0, 0};
  board[2] = {46, 0, 0, 0};
  auto taken = FindCaptures(board, all, 0, 20);
  ASSERT_EQ(taken.size(), 1u) << "one pin per pin number, of the first colour";
  EXPECT_EQ(taken[0].colour, 1);
  EXPECT_EQ(taken[0].position, 7);

  board[1] = {7, 7, 0, 0};
  EXPECT_EQ(FindCaptures(board, all, 0, 20).size(), 2u) << "pins of different numbers are each taken";

  // A pin on a safe square of its own path stays, and so does the mover's own colour.
  board = {};
  board[0] = {10, 0, 0, 0};
  board[1] = {48, 0, 0, 0};  // yellow's 48 is green's 9: safe
  board[0][1] = 0;
  EXPECT_TRUE(FindCaptures(board, all, 0, BoardSquare(0, 9) + 1).empty());
  board[0] = {9, 9, 0, 0};
  EXPECT_TRUE(FindCaptures(board, all, 0, 9).empty());

  // A colour that is not on the board is never taken, nor is anyone in a home column or at the start.
  board = {};
  board[0] = {30, 0, 0, 0};
  board[2] = {4, 0, 0, 0};
  EXPECT_TRUE(FindCaptures(board, {true, false, false, true}, 0, 30).empty());
  EXPECT_EQ(FindCaptures(board, all, 0, 30).size(), 1u);
  board[0] = {53, 0, 0, 0};
  board[1] = {53, 0, 0, 0};
  EXPECT_TRUE(FindCaptures(board, all, 0, 53).empty());
}

TEST(RaceRules, FinishAndTurns) {
  EXPECT_FALSE(HasFinished({56, 55, 0, 0}));
  EXPECT_TRUE(HasFinished({3, 57, 0, 0}));
  const struct {
    int current;
    std::vector<int> active;
    int next;
  } cases[] = {{1, {1, 3}, 3},       {3, {1, 3}, 1}, {2, {4, 1, 2, 3}, 3},
               {4, {1, 2, 3, 4}, 1}, {2, {1, 3}, 3},  // the one in turn has left
               {1, {1}, 1},          {1, {}, 0}};
  for (const auto& c : cases) EXPECT_EQ(NextTurn(c.current, c.active), c.next) << c.current;
  EXPECT_EQ(RacePlayerIds(2), (std::vector<int>{1, 3}));
  EXPECT_EQ(RacePlayerIds(3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(RacePlayerIds(4), (std::vector<int>{1, 2, 3, 4}));
}

// Three rolls without a six while the first pin waits at its start, and the fourth is a six.
TEST(RaceRules, TheFourthRollFromTheStartIsASix) {
  DiceCounter counter;
  for (int roll : {2, 5, 1}) counter = ApplyForcedSix(roll, true, counter.homeTurnCounter);
  EXPECT_EQ(counter.homeTurnCounter, 3);
  EXPECT_EQ(ApplyForcedSix(3, true, counter.homeTurnCounter).face, 6);
  EXPECT_EQ(ApplyForcedSix(6, false, 2).homeTurnCounter, 0) << "a six resets the count wherever pin 0 is";
  EXPECT_EQ(ApplyForcedSix(4, false, 3).face, 4) << "no help once the first pin is out";
}

TEST(RaceRecords, KeysAndOrder) {
  PlayerMove move{3, "b", 2, 9, 12};
  EXPECT_EQ(WriteJson(move), R"({"playerID":3,"playerPinColor":"b","pinID":2,"startMoveIndex":9,"endMoveIndex":12})");
  PlayerPinsData pins{1, {0, 5, 57, 0}};
  EXPECT_EQ(WriteJson(pins), R"({"playerID":1,"pinsID":[0,5,57,0]})");
  KillPinData kill;
  ASSERT_TRUE(ReadJson(R"({"playerIDToKill":2,"pinKilledIndex":7,"killedPinName":"y0"})", kill));
  EXPECT_EQ(kill.killedPinName, "y0");
}

}  // namespace
}  // namespace flickwell::legacy
