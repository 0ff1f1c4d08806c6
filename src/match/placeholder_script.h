#pragma once

#include "platform/scene.h"

namespace flickwell::match {

// A spot where the master puts a piece: the start spots, then spare ones around them.
class PlaceholderScript : public Component {
 public:
  static constexpr float kPieceRadius = 0.258f;  // units
  bool IsOccupied = false;

  // Looks now: a spot is taken while any man or the queen lies on it; the striker never takes one.
  // Asked only when the master puts a piece down, rather than at every step on every device.
  bool CheckOccupied();
};

}  // namespace flickwell::match
