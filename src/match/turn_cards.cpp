/*
 * Recolours both players' cards and names when the turn id changes; at turn 0 neither is lit.
 */
#include "match/turn_cards.h"

#include "match/turn_manager.h"

namespace flickwell::match {

void TurnCards::Frame() {
  const int turn = TurnManager::CurrentTurnID();
  if (turn == shown) return;
  shown = turn;
  for (int i = 0; i < 2; ++i) {
    const bool lit = turn == i + 1;
    if (cards[i]) cards[i]->color = lit ? litCard : restCard;
    if (names[i]) names[i]->color = lit ? litInk : restInk;
  }
}

}  // namespace flickwell::match
