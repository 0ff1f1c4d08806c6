/*
 * Plays the start as one routine: splash, registration screen, then the lobby's saved-form check.
 * An object that is absent is skipped and the steps after it still run.
 */
#include "scenes/splash_loader.h"

#include "lobby/lobby_manager2.h"

namespace flickwell::scenes {

Routine SplashLoader::SplashDelay() {
  if (splashCanvas) splashCanvas->Show();
  co_await Seconds{splashActiveDelay};
  if (splashCanvas) splashCanvas->Hide();
  if (registrationCanvas) registrationCanvas->Show();
  co_await Seconds{kSavedFormOfferDelay};
  if (lobby::LobbyManager2::Instance) lobby::LobbyManager2::Instance->CheckIfCanLoadUserRegData();
}

}  // namespace flickwell::scenes
