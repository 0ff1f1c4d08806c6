#pragma once

#include <random>

#include "platform/random.h"
#include "platform/scene.h"

namespace flickwell::legacy {

class Game;
class Player;

// The computer at the board: it rolls for its colours and tries their pins, each at most once, then
// passes.
class Vspc : public Component {
 public:
  Ref<Game> game;
  Ref<Player> player;
  Random random{std::random_device{}()};

  void pc(int c);

 protected:
  void Frame() override;

 private:
  Routine wait(int m);
  Routine wait2(int m);
};

}  // namespace flickwell::legacy
