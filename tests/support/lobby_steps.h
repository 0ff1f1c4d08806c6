#pragma once

#include <string>

#include "support/simulated_devices.h"

namespace flickwell::support {

// The lobby as a player goes through it, by taps and typing on the real screens, the same for both games;
// each is false when a screen did not come as expected.
bool Register(SimulatedDevices& devices, int player, const std::string& name);
bool Host(SimulatedDevices& devices, int player, const std::string& room, int maxPlayers);
bool Join(SimulatedDevices& devices, int player, const std::string& room);
// Presses the start button once it can be pressed; false when it never could.
bool StartMatch(SimulatedDevices& devices, int player);
// Five quick taps on the registration screen's corner, "Campaign and language", the language's row in its
// list, and the menu closed: the selected campaign's texts and questions in that language follow.
bool ChooseLanguage(SimulatedDevices& devices, int player, const std::string& code);

}  // namespace flickwell::support
