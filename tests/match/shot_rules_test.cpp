/*
 * Checks the rules that judge a carrom shot, with no board, device or clock. A ShotState gathers
 * what the pockets took; JudgeShot weighs it against the men left on the board, returns the
 * outcome and the men to put back, and changes the state for the next shot. StrikerFoul and
 * StartTurn work on the same state, so the tests look at what remains in it as well as at what is
 * returned. Player 1 owns white and player 2 black.
 */
#include "match/shot_rules.h"

#include <gtest/gtest.h>

namespace flickwell::match {
namespace {

using Colours = std::vector<PieceColour>;
using Tags = std::vector<std::string>;

// Both colours and the queen are still on, so no rule about a colour run out applies and the pots
// alone decide.
constexpr BoardCount kMidGame{.whites = 3, .blacks = 4, .queen = true};

// One shot from a fresh turn: what the pockets took, in order, then the judgement.
struct Shot {
  const char* what;
  int turnId;
  // The order counts, as pottedAfter is compared element by element.
  Tags pots;
  // Handed to the judge as it stands; Play changes the state and never this count.
  BoardCount board;
  TurnOutcome outcome;
  Colours putBack;
  Tags pottedAfter;
  bool coveringAfter;
};

// Takes the state by value, so a caller can play two different shots from one position. A tag that
// is neither the queen's nor white counts as a black man, a misspelt one too.
ShotState Play(ShotState state, const Tags& pots) {
  for (const auto& tag : pots) {
    if (tag == kQueenTag)
      CountQueen(state);
    else
      CountMan(state, tag == kWhiteTag ? PieceColour::White : PieceColour::Black, 1);
  }
  return state;
}

TEST(ShotRules, JudgesAShotFromAFreshTurn) {
  const BoardCount noQueen{.whites = 2, .blacks = 3, .queen = false};
  // A kept turn empties the potted list unless the queen waits for cover. With the queen still on,
  // each colour that has run out costs the shooter one man of the shooter's own colour: with both
  // out, player 1 gives back two whites.
  const Shot shots[] = {
      {"a miss passes", 1, {}, kMidGame, TurnOutcome::PassTurn, {}, {}, false},
      {"an own man keeps the turn", 1, {"White"}, kMidGame, TurnOutcome::KeepTurn, {}, {}, false},
      {"black is player 2's own", 2, {"Black"}, kMidGame, TurnOutcome::KeepTurn, {}, {}, false},
      {"only the opponent's men pass",
       1,
       {"Black", "Black"},
       kMidGame,
       TurnOutcome::PassTurn,
       {},
       {"Black", "Black"},
       false},
      {"the queen alone keeps the turn, to be covered",
       2,
       {"Queen"},
       kMidGame,
       TurnOutcome::KeepTurn,
       {},
       {"Queen"},
       true},
      {"queen and own man cover at once", 1, {"Queen", "White"}, noQueen, TurnOutcome::KeepTurn, {}, {}, false},
      {"covering with the opponent's man passes",
       1,
       {"Queen", "Black"},
       noQueen,
       TurnOutcome::PassTurn,
       {},
       {"Black"},
       false},
      {"a cleared colour without the queen ends the game",
       1,
       {"Queen", "Black"},
       {.whites = 2, .blacks = 0, .queen = false},
       TurnOutcome::GameOver,
       {},
       {"Queen", "Black"},
       true},
      {"clearing the opponent's colour also ends it first",
       2,
       {"White"},
       {.whites = 0, .blacks = 5, .queen = false},
       TurnOutcome::GameOver,
       {},
       {"White"},
       false},
      {"own colour run out with the queen on: one own man back, the clock ends it",
       1,
       {"White"},
       {.whites = 0, .blacks = 4, .queen = true},
       TurnOutcome::LeaveToTimer,
       {PieceColour::White},
       {"White"},
       false},
      {"the opponent's colour run out costs the shooter's colour",
       2,
       {"White"},
       {.whites = 0, .blacks = 4, .queen = true},
       TurnOutcome::LeaveToTimer,
       {PieceColour::Black},
       {"White"},
       false},
      {"both colours out: two men back",
       1,
       {"White", "Black"},
       {.whites = 0, .blacks = 0, .queen = true},
       TurnOutcome::LeaveToTimer,
       {PieceColour::White, PieceColour::White},
       {"White", "Black"},
       false},
  };
  for (const auto& shot : shots) {
    ShotState state = Play({}, shot.pots);
    const ShotVerdict verdict =
        JudgeShot(state, shot.board, {.turnId = shot.turnId, .isShooter = true, .ownsStriker = true});
    EXPECT_EQ(verdict.outcome, shot.outcome) << shot.what;
    EXPECT_EQ(verdict.putBack, shot.putBack) << shot.what;
    EXPECT_EQ(state.piecesPotInThisTurn, shot.pottedAfter) << shot.what;
    EXPECT_EQ(state.isCoveringQueen, shot.coveringAfter) << shot.what;
    // A finished game leaves this flag open; after any other outcome it must be down, or the next
    // shot would start as if it had potted something.
    if (shot.outcome != TurnOutcome::GameOver) {
      EXPECT_FALSE(state.hasPottedPieceInCurrentMove) << shot.what;
    }
  }
}

TEST(ShotRules, AQueenPottedAloneMustBeCoveredByTheNextShot) {
  const Judge judge{.turnId = 1, .isShooter = true, .ownsStriker = true};
  const BoardCount afterQueen{.whites = 4, .blacks = 5, .queen = false};

  ShotState state = Play({}, {"Queen"});
  ASSERT_EQ(JudgeShot(state, afterQueen, judge).outcome, TurnOutcome::KeepTurn);
  // A copy, because the miss takes the queen off the covering state, and the covered shot below
  // must start from that same state.
  ShotState missed = state;
  const ShotVerdict miss = JudgeShot(missed, afterQueen, judge);
  EXPECT_EQ(miss.outcome, TurnOutcome::PassTurn);
  EXPECT_EQ(miss.putBack, Colours{PieceColour::Queen});
  EXPECT_FALSE(missed.isCoveringQueen);

  // The white man covers the queen left by the first shot, so the turn is kept and the duty to
  // cover ends.
  ShotState covered = Play(state, {"White"});
  EXPECT_EQ(JudgeShot(covered, {.whites = 3, .blacks = 5, .queen = false}, judge).outcome, TurnOutcome::KeepTurn);
  EXPECT_FALSE(covered.isCoveringQueen);
  // Once covered the queen is off the list for good: a later miss gives nothing back.
  const ShotVerdict later = JudgeShot(covered, {.whites = 3, .blacks = 5, .queen = false}, judge);
  EXPECT_EQ(later.outcome, TurnOutcome::PassTurn);
  EXPECT_TRUE(later.putBack.empty());
}

// The pot is an own man, which keeps the turn when both flags are set; with either one missing the
// judge decides nothing.
TEST(ShotRules, OnlyTheShooterWhoOwnsTheStrikerKeepsOrPasses) {
  for (const Judge judge : {Judge{.turnId = 1, .isShooter = false, .ownsStriker = true},
                            Judge{.turnId = 1, .isShooter = true, .ownsStriker = false}}) {
    ShotState state = Play({}, {"White"});
    EXPECT_EQ(JudgeShot(state, kMidGame, judge).outcome, TurnOutcome::LeaveToTimer);
  }
}

// One state runs through all the steps, so their order matters. The white man raises the count to
// 1, player 2's foul leaves it alone, and player 1's foul takes it to 0.
TEST(ShotRules, StrikerFoulGivesBackOnlyWhatTheShooterHas) {
  ShotState state;
  EXPECT_TRUE(StrikerFoul(state, 1).empty()) << "nothing potted yet, nothing to give";

  state = Play(state, {"White"});
  EXPECT_EQ(StrikerFoul(state, 2), Colours{}) << "player 2 has no black man counted";
  EXPECT_EQ(StrikerFoul(state, 1), Colours{PieceColour::White});
  EXPECT_EQ(state.whiteCount, 0);
  EXPECT_EQ(StrikerFoul(state, 1), Colours{}) << "the man given back is not given twice";

  state = Play(state, {"Black", "Queen"});
  // The man comes before the queen in the list, and giving the queen back also ends the duty to
  // cover her.
  EXPECT_EQ(StrikerFoul(state, 2), (Colours{PieceColour::Black, PieceColour::Queen}));
  EXPECT_FALSE(state.isCoveringQueen);
}

TEST(ShotRules, ANewTurnKeepsOnlyTheCounts) {
  ShotState state = Play({}, {"Queen", "Black"});
  // Raised by hand, so that the check below shows StartTurn lowering it.
  state.forceTurnOver = true;
  StartTurn(state);
  EXPECT_TRUE(state.piecesPotInThisTurn.empty());
  EXPECT_FALSE(state.isCoveringQueen || state.hasPottedPieceInCurrentMove || state.forceTurnOver);
  // The black man potted last turn stays counted, since a later foul may have to give him back.
  EXPECT_EQ(state.blackCount, 1);
}

}  // namespace
}  // namespace flickwell::match
