#include "match/placeholder_script.h"

#include "match/board_layers.h"
#include "platform/body.h"

namespace flickwell::match {

// A man counts also while its collider is off, as every man's is while a fresh turn begins.
bool PlaceholderScript::CheckOccupied() {
  IsOccupied = !Bodies::OverlapCircle(GetNode().WorldPosition(), kPieceRadius,
                                      {.layers = layers::Bit(layers::kPieces), .includeDisabledColliders = true})
                    .empty();
  return IsOccupied;
}

}  // namespace flickwell::match
