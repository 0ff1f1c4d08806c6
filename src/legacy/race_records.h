#pragma once

#include <string>
#include <vector>

#include "platform/json.h"

// The records of the dice race that travel between the devices of a room, as JSON text inside the
// relay's race calls. The keys are the field names, in this order.
namespace flickwell::legacy {

// At every hand-over: the passing player's id and the positions of its colour's four pins.
struct PlayerPinsData {
  int playerID = 0;
  std::vector<int> pinsID = {0, 0, 0, 0};  // four; any other count is dropped on arrival
};
FLICKWELL_RECORD(PlayerPinsData, playerID, pinsID);

// One pin move, replayed on the other devices.
struct PlayerMove {
  int playerID = 0;
  std::string playerPinColor;  // the colour's letter
  int pinID = 0;
  int startMoveIndex = 0;  // the pin's position after the move
  int endMoveIndex = 0;    // no receiver reads it
};
FLICKWELL_RECORD(PlayerMove, playerID, playerPinColor, pinID, startMoveIndex, endMoveIndex);

// A capture: the victim goes back to its start on every device.
struct KillPinData {
  int playerIDToKill = 0;
  int pinKilledIndex = 0;  // the victim's position when it was taken
  std::string killedPinName;
  int killedPinWayPointIndex = 0;  // the victim's colour index
  std::string killedPinInitPosHolderName;
};
FLICKWELL_RECORD(KillPinData, playerIDToKill, pinKilledIndex, killedPinName, killedPinWayPointIndex,
                 killedPinInitPosHolderName);

}  // namespace flickwell::legacy
