#include "match/placeholder_script.h"

#include "match/board_layers.h"
#include "platform/body.h"

namespace flickwell::match {

bool PlaceholderScript::CheckOccupied() {
  IsOccupied =
      !Bodies::OverlapCircle(GetNode().WorldPosition(), kPieceRadius, {.layers = layers::Bit(layers::kPieces)}).empty();
  return IsOccupied;
}

}  // namespace flickwell::match
