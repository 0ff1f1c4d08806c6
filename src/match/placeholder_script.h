#pragma once

#include "platform/scene.h"

namespace flickwell::match {

// A spot where the master puts a piece: the start spots, then spare ones around them.
class PlaceholderScript : public Component {
 public:
  static constexpr float kPieceRadius = 0.258f;  // units
  bool IsOccupied = false;

 protected:
  void PhysicsStep() override;
};

}  // namespace flickwell::match
