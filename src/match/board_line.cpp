/*
 * Builds one log line from a copy of the disc list, sorted by view id so that the caller's order
 * does not matter; an empty list gives "no discs".
 */
#include "match/board_line.h"

#include <fmt/format.h>

#include <algorithm>

namespace flickwell::match {

std::string BoardLine(std::vector<DiscPlace> discs) {
  std::sort(discs.begin(), discs.end(), [](const DiscPlace& a, const DiscPlace& b) { return a.viewId < b.viewId; });
  std::string line;
  for (const DiscPlace& disc : discs) {
    if (!line.empty()) line += ", ";
    line += fmt::format("{} {} ({:.3f}, {:.3f})", disc.tag, disc.viewId, disc.position.x, disc.position.y);
  }
  return line.empty() ? "no discs" : line;
}

}  // namespace flickwell::match
