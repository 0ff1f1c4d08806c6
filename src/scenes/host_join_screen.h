#pragma once

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"

namespace flickwell::scenes {

struct Texts;

// The pages between the form and the waiting room, on one canvas: host or join, the host's room
// form, and the page shown while a room is being made or entered.
struct HostJoinScreen {
  Node* canvas = nullptr;
  Node* main = nullptr;
  ui::Button* mainBack = nullptr;
  ui::Button* hostButton = nullptr;
  ui::Button* joinButton = nullptr;

  Node* hostForm = nullptr;
  ui::Button* hostFormBack = nullptr;
  ui::InputField* roomName = nullptr;
  ui::InputField* playersLimit = nullptr;
  ui::Label* formNotice = nullptr;
  ui::Button* createButton = nullptr;

  Node* waiting = nullptr;
  ui::Label* waitingText = nullptr;
  ui::Button* waitingBack = nullptr;
  ui::Button* waitingCancel = nullptr;
};

HostJoinScreen BuildHostJoinScreen(Device& device, Texts& texts);

}  // namespace flickwell::scenes
