#pragma once

#include <string>
#include <vector>

// The carrom rules applied on the shooter's device: what a pocket counts, the striker foul, and the
// judgement of a shot once every disc has stopped. Plain data in, a verdict out; the match controller
// does the asking, showing and sending.
namespace flickwell::match {

// Tags of the bodies, and the entries of the potted list.
inline const std::string kWhiteTag = "White";
inline const std::string kBlackTag = "Black";
inline const std::string kQueenTag = "Queen";
inline const std::string kStrikerTag = "Striker";

// What the master is asked to put back on the board.
enum class PieceColour { Queen = 0, White = 1, Black = 2 };

// Player 1 plays white, player 2 black; anyone else only watches.
PieceColour OwnColour(int turnId);
const std::string& TagOf(PieceColour colour);

// The shooter's rule state, kept across the shots of a turn (and the counts across the match).
struct ShotState {
  int whiteCount = 0;  // white men potted in own turns, less those given back
  int blackCount = 0;
  bool isCoveringQueen = false;
  bool hasPottedPieceInCurrentMove = false;
  bool forceTurnOver = false;
  std::vector<std::string> piecesPotInThisTurn;
};

// Discs on the board now, not counting those sliding into a pocket.
struct BoardCount {
  int whites = 0;
  int blacks = 0;
  bool queen = false;
};

// A new turn begins: nothing of the last one carries over but the counts.
void StartTurn(ShotState& state);

// A man of `colour` went into a pocket (+1), or the master gave one back (-1).
void CountMan(ShotState& state, PieceColour colour, int amount);
void CountQueen(ShotState& state);

// The striker went into a pocket: one own man goes back if the shooter has one to give, and a queen
// being covered goes back too. The answer lists what to ask the master for.
std::vector<PieceColour> StrikerFoul(ShotState& state, int turnId);
// The first half of that: the own man, when the shooter has one counted.
std::vector<PieceColour> RestorePieceOnBoard(ShotState& state, int turnId);

enum class TurnOutcome {
  GameOver,      // neither the queen nor every man of one colour is left: the shooter finishes
  KeepTurn,      // an own man or the queen went in: shoot again, with no question
  PassTurn,      // ask every device for the turn change
  LeaveToTimer,  // a colour ran out with the queen still on the board: the timer ends the turn
};

struct ShotVerdict {
  TurnOutcome outcome = TurnOutcome::PassTurn;
  std::vector<PieceColour> putBack;  // asked of the master, in order
};

// Who is judging: only the shooter who owns the striker decides a keep or a pass.
struct Judge {
  int turnId = 0;
  bool isShooter = false;
  bool ownsStriker = false;
};

// The steps of the judgement, in the order JudgeShot takes them. Each adds what the master must put
// back to `putBack`, in order.
// The queen has no colour left to be covered with: the shooter gives an own man back for each empty
// colour, and the clock ends the turn.
void ValidateQueenCovering(ShotState& state, const BoardCount& board, int turnId, std::vector<PieceColour>& putBack);
// That, then the cover: any piece potted with or after the queen covers it.
void CheckQueenRule(ShotState& state, const BoardCount& board, int turnId, std::vector<PieceColour>& putBack);
void CoverQueen(ShotState& state);
// Neither the queen nor every man of one colour is left.
bool IsGameOver(const BoardCount& board);
// Keep, pass or leave to the clock, once the queen rule has had its say; a kept turn asks for the queen
// rule again before it goes on.
ShotVerdict EvalTurn(ShotState& state, const Judge& judge);

// The whole judgement of a shot.
ShotVerdict JudgeShot(ShotState& state, const BoardCount& board, const Judge& judge);

}  // namespace flickwell::match
