#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"

namespace flickwell::match {

// One disc as the log shows it: the networked view that names it on every device, its tag and where it lies.
struct DiscPlace {
  int viewId = 0;
  std::string tag;
  Vec2 position;
};

// "Striker 2 (0.000, -4.120), Queen 7 (0.000, 0.000), ...": every disc in the order of its view, to the
// thousandth of a unit, so that two devices' logs of one moment can be laid side by side.
std::string BoardLine(std::vector<DiscPlace> discs);

}  // namespace flickwell::match
