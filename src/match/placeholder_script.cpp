#include "match/placeholder_script.h"

#include "match/board_layers.h"
#include "platform/body.h"

namespace flickwell::match {

// A spot is taken while any man or the queen lies on it; the striker never takes one.
void PlaceholderScript::PhysicsStep() {
  IsOccupied =
      !Bodies::OverlapCircle(GetNode().WorldPosition(), kPieceRadius, {.layers = layers::Bit(layers::kPieces)}).empty();
}

}  // namespace flickwell::match
