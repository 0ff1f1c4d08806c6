#pragma once

// The quiz score of a player's match, which orders the leaderboard of the report.
namespace flickwell::quiz {

// 40, 30, 20 and 10 for the first four places (0 to 3 players finished before), then 1.
int PlaceFactor(int finishedBefore);

// factor x (right ÷ answered) x (bank ÷ (bank - right)) x 100, in single precision. It is 0 with no answers,
// and the divisor is at least 1, so that more right answers never give less. A bank size below 1 counts
// as 1 (no bank loaded).
float QuizScore(int right, int answered, int bankSize, int finishedBefore);

}  // namespace flickwell::quiz
