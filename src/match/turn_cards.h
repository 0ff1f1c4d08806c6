#pragma once

#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::match {

// Lights up the card of the player whose turn it is, as a card lifted off the table.
class TurnCards : public Component {
 public:
  Ref<ui::Graphic> cards[2];
  Ref<ui::Label> names[2];
  Color litCard, restCard, litInk, restInk;

 protected:
  void Frame() override;

 private:
  int shown = -1;
};

}  // namespace flickwell::match
