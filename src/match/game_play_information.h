#pragma once

#include <vector>

#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::match {

// The match screen's parts that the controller writes to, set by the scene.
struct GamePlayInformation {
  Ref<ui::Label> playerTwoCount, playerOneCount;
  Ref<ui::Label> playerOneName, playerTwoName;
  Ref<ui::Image> playerOneImage, playerTwoImage;
  Ref<ui::Label> showPercentage;
  std::vector<Ref<ui::Slider>> sliders;  // entry 0 for player 1, entry 1 for player 2
  Ref<ui::Slider> powerBar;
  // Base lines: y is the line's height; x of the first is the left end of both lines (negative).
  Vec2 house_horiz_one{-3.55f, -4.1f};
  Vec2 house_horiz_two{-3.55f, 4.1f};
  Sprite whitePiece, blackPiece;
};

}  // namespace flickwell::match
