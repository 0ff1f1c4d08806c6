#pragma once

#include "support/simulated_devices.h"

namespace flickwell::support {

// How long the splash stands before the start scene's screens, in seconds.
inline constexpr double kSplashSeconds = 4.6;

// A first start finds new content: the player waits for the download and restarts when asked, as the
// screen says, until the registration form takes taps; a server that can't be reached or has nothing new
// lets the form through. False when the form never came.
bool TakeTheContent(SimulatedDevices& devices, int player);

}  // namespace flickwell::support
