#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace flickwell::lobby {

// What a match needs to know of the room it was started in; kept across scenes.
class MultiplayerSettings : public Component {
 public:
  static inline LiveInstance<MultiplayerSettings> multiplayerSetting;

  // The room service loads scenes by name, so the match scene is named here.
  std::string multiplayerScene = "CarromGame";
  int playerID = 0;  // 1 plus the position of the own nickname in the room's list
  std::string playerName;
  std::vector<std::string> playersList;  // full nicknames, in the order the players entered

 protected:
  void Wake() override;
};

}  // namespace flickwell::lobby
