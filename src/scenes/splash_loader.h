#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

// The splash at the start: it shows for a while, then gives way to the registration screen.
class SplashLoader : public Component {
 public:
  Ref<Node> splashCanvas;
  Ref<Node> registrationCanvas;
  float splashActiveDelay = 4.0f;

  // After the registration screen has shown for this long, the lobby may offer the saved form.
  static constexpr float kSavedFormOfferDelay = 0.5f;

 protected:
  void Begin() override { StartRoutine(SplashDelay()); }

 private:
  Routine SplashDelay();
};

}  // namespace flickwell::scenes
