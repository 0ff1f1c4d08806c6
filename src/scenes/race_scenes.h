#pragma once

#include "platform/scene.h"

namespace flickwell::scenes {

struct Texts;

// Started with --race: the waiting room's start closes the room and asks for the race board, which
// stands ready, hidden, on the start scene; the pins are set up when it shows.
void UseRaceWiring(Device& device);
bool RaceWiring();
// On the start scene, when the race wiring is on.
void WireRaceToStartScene(Device& device, Texts& texts);

// The race menu, its board at this one device, and the small scenes of its scripts.
void RegisterRaceScenes(Device& device);

}  // namespace flickwell::scenes
