#include "match/shot_rules.h"

#include <algorithm>

namespace flickwell::match {

namespace {
bool Holds(const std::vector<std::string>& potted, const std::string& tag) {
  return std::find(potted.begin(), potted.end(), tag) != potted.end();
}

int& CountOf(ShotState& state, PieceColour colour) {
  return colour == PieceColour::White ? state.whiteCount : state.blackCount;
}

// A man asked back is no longer counted as potted by the shooter, whether or not the master finds
// room for it: the count is what the shooter may still be made to give back.
void AskBack(ShotState& state, PieceColour colour, std::vector<PieceColour>& putBack) {
  if (colour != PieceColour::Queen) CountMan(state, colour, -1);
  putBack.push_back(colour);
}

}  // namespace

PieceColour OwnColour(int turnId) { return turnId == 2 ? PieceColour::Black : PieceColour::White; }

const std::string& TagOf(PieceColour colour) {
  switch (colour) {
    case PieceColour::White:
      return kWhiteTag;
    case PieceColour::Black:
      return kBlackTag;
    default:
      return kQueenTag;
  }
}

void StartTurn(ShotState& state) {
  state.piecesPotInThisTurn.clear();
  state.isCoveringQueen = false;
  state.hasPottedPieceInCurrentMove = false;
  state.forceTurnOver = false;
}

void CountMan(ShotState& state, PieceColour colour, int amount) {
  if (colour == PieceColour::Queen || (amount != 1 && amount != -1)) return;
  int& count = CountOf(state, colour);
  count = std::max(count, 0) + amount;
  if (amount == 1) {
    state.piecesPotInThisTurn.push_back(TagOf(colour));
    state.hasPottedPieceInCurrentMove = true;
  }
}

void CountQueen(ShotState& state) {
  state.isCoveringQueen = true;
  state.hasPottedPieceInCurrentMove = true;
  state.piecesPotInThisTurn.push_back(kQueenTag);
}

std::vector<PieceColour> RestorePieceOnBoard(ShotState& state, int turnId) {
  std::vector<PieceColour> putBack;
  const PieceColour own = OwnColour(turnId);
  if (CountOf(state, own) > 0) AskBack(state, own, putBack);
  return putBack;
}

std::vector<PieceColour> StrikerFoul(ShotState& state, int turnId) {
  std::vector<PieceColour> putBack = RestorePieceOnBoard(state, turnId);
  if (state.isCoveringQueen) {
    state.isCoveringQueen = false;
    AskBack(state, PieceColour::Queen, putBack);
  }
  return putBack;
}

// A colour that runs out while the queen is still on the board costs the shooter one own man, once
// for each colour that is empty, and the turn then ends by the clock.
void ValidateQueenCovering(ShotState& state, const BoardCount& board, int turnId, std::vector<PieceColour>& putBack) {
  if (!board.queen) return;
  for (int empty : {board.whites, board.blacks}) {
    if (empty != 0) continue;
    state.forceTurnOver = true;
    AskBack(state, OwnColour(turnId), putBack);
  }
}

// The queen counts as covered once any piece went in with it or after it. Only the queen leaves the
// potted list then, so covering with an own man keeps the turn for either player.
void CheckQueenRule(ShotState& state, const BoardCount& board, int turnId, std::vector<PieceColour>& putBack) {
  ValidateQueenCovering(state, board, turnId, putBack);
  CoverQueen(state);
}

void CoverQueen(ShotState& state) {
  if (!state.isCoveringQueen || state.piecesPotInThisTurn.size() < 2) return;
  state.isCoveringQueen = false;
  auto& potted = state.piecesPotInThisTurn;
  auto queen = std::find_if(potted.begin(), potted.end(),
                            [](const std::string& tag) { return tag.find(kQueenTag) != std::string::npos; });
  if (queen != potted.end()) potted.erase(queen);
}

bool IsGameOver(const BoardCount& board) { return !board.queen && (board.whites == 0 || board.blacks == 0); }

ShotVerdict EvalTurn(ShotState& state, const Judge& judge) {
  ShotVerdict verdict;
  const bool pottedThisShot = state.hasPottedPieceInCurrentMove;
  state.hasPottedPieceInCurrentMove = false;
  if (!pottedThisShot) {
    // A queen left uncovered by this shot goes back to the centre.
    if (state.isCoveringQueen) {
      state.isCoveringQueen = false;
      AskBack(state, PieceColour::Queen, verdict.putBack);
    }
    verdict.outcome = TurnOutcome::PassTurn;
    return verdict;
  }
  if (!judge.isShooter || !judge.ownsStriker || state.forceTurnOver) {
    state.forceTurnOver = false;
    verdict.outcome = TurnOutcome::LeaveToTimer;
    return verdict;
  }
  const auto& potted = state.piecesPotInThisTurn;
  if (Holds(potted, kQueenTag) || Holds(potted, TagOf(OwnColour(judge.turnId)))) {
    if (!state.isCoveringQueen) state.piecesPotInThisTurn.clear();
    verdict.outcome = TurnOutcome::KeepTurn;
    return verdict;
  }
  verdict.outcome = TurnOutcome::PassTurn;
  return verdict;
}

ShotVerdict JudgeShot(ShotState& state, const BoardCount& board, const Judge& judge) {
  ShotVerdict verdict;
  if (IsGameOver(board)) {
    verdict.outcome = TurnOutcome::GameOver;
    return verdict;
  }
  CheckQueenRule(state, board, judge.turnId, verdict.putBack);
  ShotVerdict turn = EvalTurn(state, judge);
  verdict.outcome = turn.outcome;
  verdict.putBack.insert(verdict.putBack.end(), turn.putBack.begin(), turn.putBack.end());
  // Keeping the turn looks at the queen again.
  if (verdict.outcome == TurnOutcome::KeepTurn) CheckQueenRule(state, board, judge.turnId, verdict.putBack);
  return verdict;
}

}  // namespace flickwell::match
