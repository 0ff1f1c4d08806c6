#pragma once

#include <cstdint>
#include <vector>

#include "platform/input.h"

union SDL_Event;

namespace flickwell::inline platform {

// Turns SDL's events into the game's: mouse and touches alike become pointers in drawable
// pixels, and keys become the few that the interface knows.
class SdlInput {
 public:
  // Window points to drawable pixels, and the drawable's size for touches, which SDL gives as
  // fractions of the window.
  void SetScale(float pixelsPerPointX, float pixelsPerPointY, int drawableWidth, int drawableHeight);
  // False for a request to quit; events the game has no use for are dropped.
  bool Translate(const SDL_Event& event, InputQueue& queue);

 private:
  int PointerOf(int64_t finger, bool pressing);
  void Release(int64_t finger);

  float scaleX = 1, scaleY = 1;
  int width = 0, height = 0;
  Vec2 mouse;
  std::vector<std::pair<int64_t, int>> fingers;  // SDL's finger id and our pointer number
};

}  // namespace flickwell::inline platform
