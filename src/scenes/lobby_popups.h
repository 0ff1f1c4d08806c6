#pragma once

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::scenes {

struct Texts;

// The lobby's popups, on a canvas above every screen. Each blocks what lies under it.
struct LobbyPopups {
  Node* canvas = nullptr;

  Node* savedForm = nullptr;
  ui::Button* savedFormYes = nullptr;
  ui::Button* savedFormNo = nullptr;

  Node* disconnected = nullptr;
  ui::Button* reconnect = nullptr;

  Node* noInternet = nullptr;
  ui::Button* noInternetOk = nullptr;

  Node* roomConnectionLost = nullptr;
  ui::Button* roomConnectionLostOk = nullptr;

  Node* roomFailure = nullptr;
  ui::Label* roomFailureText = nullptr;
  ui::Button* roomFailureOk = nullptr;

  Node* dataMissing = nullptr;

  Node* timeUp = nullptr;
  ui::Button* startNow = nullptr;
  ui::Button* waitLonger = nullptr;
};

LobbyPopups BuildLobbyPopups(Device& device, Texts& texts);

}  // namespace flickwell::scenes
