#include "legacy/race_rules.h"

#include <algorithm>

namespace flickwell::legacy {

namespace {
constexpr char kLetters[kColours] = {'g', 'y', 'b', 'r'};
}

int ColourOfPlayer(int playerId) { return playerId >= 1 && playerId <= kColours ? playerId - 1 : -1; }

char ColourLetter(int colour) { return colour >= 0 && colour < kColours ? kLetters[colour] : 0; }

int ColourOfLetter(char letter) {
  for (int colour = 0; colour < kColours; ++colour)
    if (kLetters[colour] == letter) return colour;
  return -1;
}

bool IsPosition(int position) { return position >= kStart && position <= kFinish; }

bool IsFace(int face) { return face >= 1 && face <= kSix; }

bool IsSafeSquare(int position) {
  return std::find(kSafeSquares.begin(), kSafeSquares.end(), position) != kSafeSquares.end();
}

std::optional<int> MoveTarget(int position, int face) {
  if (!IsPosition(position) || !IsFace(face)) return std::nullopt;
  if (position == kStart) return face == kSix ? std::optional<int>(1) : std::nullopt;
  if (position + face > kFinish) return std::nullopt;
  return position + face;
}

bool AnyPinCanMove(const PinPositions& pins, int face) {
  return std::any_of(pins.begin(), pins.end(), [face](int position) { return MoveTarget(position, face).has_value(); });
}

PinChoice ChoosePin(const PinPositions& pins, int pin, int face) {
  if (pin < 0 || pin >= kPinsPerColour || !IsFace(face)) return PinChoice::Refuse;
  if (const std::optional<int> target = MoveTarget(pins[pin], face)) {
    if (pins[pin] == kStart) return PinChoice::LeaveStart;
    // A six earns another roll, except the six that finishes the colour: it has no more turns, so the
    // turn passes at once instead of waiting out its clock.
    return face == kSix && *target != kFinish ? PinChoice::MoveAgain : PinChoice::Move;
  }
  // A pin that can't go is refused while another could; with none, the choice passes the turn.
  return AnyPinCanMove(pins, face) ? PinChoice::Refuse : PinChoice::Pass;
}

// Each colour enters the shared track a quarter of the way round from the one before it, and leaves it
// for its own column one square before its start.
int BoardSquare(int colour, int position) {
  if (colour < 0 || colour >= kColours || position <= kStart || position > kFinish) return -1;
  if (position < kHomeColumn) return (colour * kSquaresBetweenStarts + position - 1) % kRingSquares;
  return kRingSquares + colour * (kFinish - kHomeColumn + 1) + (position - kHomeColumn);
}

std::vector<Capture> FindCaptures(const BoardPositions& board, const std::array<bool, kColours>& present,
                                  int moverColour, int moverPosition) {
  std::vector<Capture> taken;
  const int square = BoardSquare(moverColour, moverPosition);
  if (square < 0 || square >= kRingSquares) return taken;  // the start and the home columns are nobody else's
  for (int pin = 0; pin < kPinsPerColour; ++pin) {
    for (int colour = 0; colour < kColours; ++colour) {
      if (colour == moverColour || !present[colour]) continue;
      const int position = board[colour][pin];
      if (BoardSquare(colour, position) != square || IsSafeSquare(position)) continue;
      taken.push_back({colour, pin, position});
      break;
    }
  }
  return taken;
}

bool HasFinished(const PinPositions& pins) { return std::find(pins.begin(), pins.end(), kFinish) != pins.end(); }

int NextTurn(int current, std::vector<int> activeIds) {
  if (activeIds.empty()) return 0;
  std::sort(activeIds.begin(), activeIds.end());
  for (int id : activeIds)
    if (id > current) return id;
  return activeIds.front();
}

std::vector<int> RacePlayerIds(int playerCount) {
  if (playerCount == 2) return {1, 3};
  std::vector<int> ids;
  for (int id = 1; id <= std::min(playerCount, kColours); ++id) ids.push_back(id);
  return ids;
}

DiceCounter ApplyForcedSix(int roll, bool firstPinAtStart, int homeTurnCounter) {
  if (roll == kSix || !firstPinAtStart) return {roll, 0};
  if (homeTurnCounter > 2) return {kSix, 0};
  return {roll, homeTurnCounter + 1};
}

}  // namespace flickwell::legacy
