/*
 * Keeps one settings object across scenes; another that wakes beside it destroys its own node.
 */
#include "lobby/multiplayer_settings.h"

namespace flickwell::lobby {

void MultiplayerSettings::Wake() {
  if (multiplayerSetting && multiplayerSetting.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  multiplayerSetting = this;
  GetNode().KeepAcrossScenes();
}

}  // namespace flickwell::lobby
