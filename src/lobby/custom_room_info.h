#pragma once

#include <cstdint>

#include "platform/text.h"

namespace flickwell::lobby {

// A room that the host asked for.
struct CustomRoomInfo {
  Text roomName;      // as typed
  Text roomNameFull;  // the game's name, "_" and the typed name
  uint8_t playersLimit = 2;
};

}  // namespace flickwell::lobby
