#pragma once

#include "platform/scene.h"

namespace flickwell::shell {

// The moments of the start scene that the lobby takes up: once the registration screen has been
// up for a moment, the lobby may offer the last saved form.
struct StartFlow {
  static inline const Event<> onRegistrationShown;
};

}  // namespace flickwell::shell
