#pragma once

#include <vector>

#include "platform/scene.h"

namespace flickwell::scenes {

// The board's side of the match scene, in world units: cushions, pockets, the spots where pieces go,
// the aim line, and the templates of the men, the queen and the striker.
struct MatchBoard {
  std::vector<Ref<Node>> pockets;
  Ref<Node> placeholders;
  Ref<Node> aimLine;
};

MatchBoard BuildMatchBoard(Device& device, Node& cameraNode);
void RegisterPieceTemplates(Device& device);

}  // namespace flickwell::scenes
