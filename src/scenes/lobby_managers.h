#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/ui/graphic.h"

namespace flickwell::scenes {

struct Texts;
struct RegistrationScreen;

// The lobby on the start scene: its screens, its managers, the relay and the match start, wired
// together. The relay, the match start and the match settings go on into the match scene. Gives
// the backgrounds of its pages, which take the campaign's artwork as the registration screen does.
std::vector<Ref<ui::Image>> BuildLobby(Device& device, Texts& texts, const RegistrationScreen& registration);

// The fixed ids of the views that every device's start scene holds.
constexpr int kRoomSessionViewId = 1;
constexpr int kClientRelayViewId = 2;
constexpr int kServerRelayViewId = 3;

}  // namespace flickwell::scenes
