/*
 * Shows the splash for splashActiveDelay seconds, swaps it for the registration canvas, then
 * raises onRegistrationShown after kSavedFormOfferDelay more seconds.
 */
#include "shell/splash_loader.h"

#include "shell/start_flow.h"

namespace flickwell::shell {

Routine SplashLoader::SplashDelay() {
  if (splashCanvas) splashCanvas->Show();
  co_await Seconds{splashActiveDelay};
  if (splashCanvas) splashCanvas->Hide();
  if (registrationCanvas) registrationCanvas->Show();
  co_await Seconds{kSavedFormOfferDelay};
  StartFlow::onRegistrationShown.Raise();
}

}  // namespace flickwell::shell
