#include "app/game_host.h"
#include "platform/headless/native_network.h"

namespace flickwell::app {

std::unique_ptr<Network> OwnNetwork() { return std::make_unique<NativeNetwork>(); }

}  // namespace flickwell::app
