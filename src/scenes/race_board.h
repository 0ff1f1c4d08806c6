#pragma once

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::legacy {
class Game;
class Player;
class Manager;
}  // namespace flickwell::legacy

namespace flickwell::scenes {

struct Texts;

// The race canvas "MyLudoCanvas": the board with its four paths of 57 squares, the yards and their
// start spots, the safe squares, the die and its spots, the names, the notices, and the rules and end
// panels, with the race's components on it. Laid out for a 390 x 844 phone; on a smaller screen or a low window its
// type and targets keep their least size (12 px and 44 px) and the column keeps its width.
struct RaceBoard {
  Node* canvas = nullptr;
  legacy::Game* game = nullptr;
  legacy::Player* player = nullptr;
  legacy::Manager* manager = nullptr;
  ui::Button* leave = nullptr;  // "Menu" at a board without a room
  ui::Button* roll = nullptr;
  ui::Label* mode = nullptr;   // the kind of race
  ui::Label* count = nullptr;  // how many play it
};

// `alone`: the board of the race menu, played at this one device.
RaceBoard BuildRaceBoard(Device& device, Texts& texts, bool alone);

// The pin groups of the four colours, copied for each colour on the board.
void RegisterRacePinTemplates(Device& device);

}  // namespace flickwell::scenes
