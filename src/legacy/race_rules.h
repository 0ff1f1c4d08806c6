#pragma once

#include <array>
#include <optional>
#include <vector>

// The dice race as numbers: where a pin may go, which square of the board a position is, what a pin
// landing there captures, when a colour has finished and whose turn follows. The board's components
// call these and do the showing and sending.
namespace flickwell::legacy {

constexpr int kColours = 4;
constexpr int kPinsPerColour = 4;
constexpr int kStart = 0;         // off the path, on the pin's start position
constexpr int kFinish = 57;       // the last square of a colour's path
constexpr int kHomeColumn = 52;   // positions 52 to 57 are the colour's own column to the finish
constexpr int kRingSquares = 52;  // the track that all colours share
constexpr int kSquaresBetweenStarts = 13;
constexpr int kSix = 6;
// Positions of a colour's own path on which none of its pins can be captured.
constexpr std::array<int, 8> kSafeSquares = {1, 9, 14, 22, 27, 35, 40, 48};

using PinPositions = std::array<int, kPinsPerColour>;
using BoardPositions = std::array<PinPositions, kColours>;  // by colour index, 0 to 3

// Colour index 0 to 3 belongs to player id 1 to 4; its letter names its pins ("g0" to "r3").
int ColourOfPlayer(int playerId);  // -1 outside 1 to 4
char ColourLetter(int colour);     // 0 outside 0 to 3
int ColourOfLetter(char letter);   // -1 for any other letter
bool IsPosition(int position);     // 0 to 57
bool IsFace(int face);             // 1 to 6

bool IsSafeSquare(int position);

// Where a pin may go with a face, if anywhere: a six takes a pin from its start to square 1, and a pin on
// the path moves on as long as it stays within the path.
std::optional<int> MoveTarget(int position, int face);
bool AnyPinCanMove(const PinPositions& pins, int face);

// What choosing a pin after a roll does.
enum class PinChoice {
  Refuse,      // the pin can't go: another may be chosen
  LeaveStart,  // onto square 1, and the die is rolled again
  MoveAgain,   // a six along the path, short of the finish: rolled again once the walk ends
  Move,        // along the path, and the turn passes
  Pass,        // no pin of the colour can go: the turn passes
};
PinChoice ChoosePin(const PinPositions& pins, int pin, int face);

// The square of the board that a colour's position stands on: 0 to 51 for the shared track, 52 upwards
// for the home columns (each colour has its own), -1 for the start.
int BoardSquare(int colour, int position);

// A pin that the mover's pin takes by landing on its square.
struct Capture {
  int colour = 0;
  int pin = 0;
  int position = 0;  // the captured pin's position before it goes home
};
// What a pin of `moverColour` that has just landed on `moverPosition` captures: for each pin number, the
// pin of that number of the first other colour (in colour order) on the same square, unless it stands on
// a safe square. `present` says which colours are on the board.
std::vector<Capture> FindCaptures(const BoardPositions& board, const std::array<bool, kColours>& present,
                                  int moverColour, int moverPosition);

// A colour has finished once one of its pins stands on the last square.
bool HasFinished(const PinPositions& pins);

// The next of `activeIds` after `current`, in rising order and wrapping round; `current` itself when no
// other is active, and 0 when none is.
int NextTurn(int current, std::vector<int> activeIds);

// The player ids of a race of n players: 1 and 3 in a room of two, 1 to n otherwise.
std::vector<int> RacePlayerIds(int playerCount);

// The die. `roll` is the face drawn (1 to 6); a run of rolls without a six while the colour's first pin
// waits at its start ends with a six on the fourth.
struct DiceCounter {
  int face = 1;
  int homeTurnCounter = 0;
};
DiceCounter ApplyForcedSix(int roll, bool firstPinAtStart, int homeTurnCounter);

}  // namespace flickwell::legacy
