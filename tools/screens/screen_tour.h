#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_host.h"

namespace flickwell::tools {

// One picture of the tour: the game is played up to `atSeconds` of game time, `prepare` puts the
// screen in the state worth showing, and the frame after it is saved. A stop without a name only
// moves the game on (to another scene, say) and saves nothing.
struct TourStop {
  std::string name;
  double atSeconds = 0;
  std::function<void(app::GameHost&)> prepare;
};

// The screens and popups a player meets, in the order they meet them.
std::vector<TourStop> ScreenTour();

// A node by name anywhere in the loaded scenes, shown or not.
Node* Anywhere(Device& device, std::string_view name);

}  // namespace flickwell::tools
