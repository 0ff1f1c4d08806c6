#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

// Gives every label under `root` a right-to-left copy and a fixer of its own. The start scene's
// controller finds its labels once, when Arabic is first chosen; what is made after that (the match
// scene, the rows of lists) carries its fixers with it and reads right to left, and shows a player's
// Arabic name joined, in any language.
void GiveRightToLeftFixers(Node& root);

// The controller of the start scene, over every canvas built so far.
void AddRightToLeftController(Device& device);

}  // namespace flickwell::scenes
