/*
 * Turns a disc's entry into a pocket into a foul or a count, then starts its slide. A disc already
 * sliding is ignored, so it is not counted twice.
 */
#include "match/pot_script.h"

#include "match/game_manager.h"
#include "match/piece_base_class.h"
#include "match/shot_rules.h"
#include "platform/log.h"

namespace flickwell::match {

void PotScript::OnTriggerEnter(Body& other) {
  Node& node = other.GetNode();
  auto* piece = node.Get<PieceBaseClass>();
  GameManager* game = GameManager::Get();
  if (!piece || !game || piece->isPot) return;
  // Needed here because AdjustInSlot returns early for the striker on a device that is not the
  // shooter's.
  other.SetColliderEnabled(false);
  Log::Info("{} went into a pocket", node.tag);
  const Vec2 hold = HoldingPosition ? HoldingPosition->WorldPosition() : GetNode().WorldPosition();
  if (node.tag == kStrikerTag) {
    piece->AdjustInSlot(hold);
    game->SetFoul(1);
    return;
  }
  if (auto* man = dynamic_cast<Piece*>(piece)) man->IsAlive = false;
  if (node.tag == kBlackTag) game->UpdateBlackPiece(1);
  if (node.tag == kWhiteTag) game->UpdateWhitePieces(1);
  if (node.tag == kQueenTag) game->UpdateQueenStatus();
  piece->AdjustInSlot(hold);
}

}  // namespace flickwell::match
