#pragma once

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"

namespace flickwell::scenes {

struct Texts;

// The waiting room: the countdown, the players in the room, and the host's start.
struct WaitingRoomScreen {
  Node* root = nullptr;
  ui::Button* back = nullptr;
  ui::Label* countdown = nullptr;
  ui::GridLayout* players = nullptr;
  ui::Button* start = nullptr;
  ui::Button* leave = nullptr;
};

// One name of the players list: its first child shows the name.
constexpr const char* kPlayerNameTemplate = "PlayerNameBlock";

WaitingRoomScreen BuildWaitingRoomScreen(Node& canvas, Texts& texts);

}  // namespace flickwell::scenes
