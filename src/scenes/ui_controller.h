#pragma once

#include "platform/scene.h"
#include "platform/ui/controls.h"

namespace flickwell::scenes {

// The small offline menu: its play button opens the board alone, and its toggle says whether the queen
// is played. It wires its two controls when it wakes.
class UIController : public Component {
 public:
  Ref<ui::Button> play;
  Ref<ui::Toggle> queen;

 protected:
  void Wake() override;
};

}  // namespace flickwell::scenes
