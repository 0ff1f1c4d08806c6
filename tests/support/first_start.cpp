#include "support/first_start.h"

#include "platform/ui/interface.h"

namespace flickwell::support {

namespace {
constexpr double kContentWait = 60;   // seconds for the first start's download and restart
constexpr double kContentSettle = 3;  // seconds after the splash, by which the content check has begun
}  // namespace

bool TakeTheContent(SimulatedDevices& devices, int player) {
  auto shown = [&](const char* name) {
    Node* node = devices.Find(player, name);
    return node && devices.On(player, [&] { return node->ActiveInHierarchy(); });
  };
  const double start = devices.Server().Now();
  while (devices.Server().Now() - start < kContentWait) {
    if (shown("RestartScreen")) {
      Node* restart = devices.Find(player, "RestartScreen")->FindChild("Holder/Card/restartTxt");
      if (!restart || !devices.Tap(player, *restart)) return false;
      devices.Play(kSplashSeconds);
      continue;
    }
    Node* form = devices.Find(player, "RegistrationCanvas");
    Node* name = form ? form->FindChild("Column/Form/Card/nameTxt/Input") : nullptr;
    const bool reachable = name && devices.On(player, [&] {
      ui::Interface& screen = devices.InterfaceOf(player);
      screen.Layout();
      ui::Graphic* hit = screen.HitTest(screen.PixelCentre(*name));
      for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent())
        if (up == name) return true;
      return false;
    });
    // Settled: the form takes taps and no download is under way.
    if (reachable && devices.Server().Now() - start > kContentSettle) return true;
    devices.Play(0.25);
  }
  return false;
}

}  // namespace flickwell::support
