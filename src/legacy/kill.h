#pragma once

#include <any>
#include <array>

#include "legacy/race_rules.h"
#include "platform/scene.h"
#include "platform/sound_source.h"

namespace flickwell::legacy {

class Game;

// Captures: once a pin has ended its walk, the mover's device sends home the pins of other colours on
// its square; every device, the mover's included, walks them back.
class Kill : public Component {
 public:
  Ref<Game> gameRef;
  std::array<int, 8> saveplace = kSafeSquares;
  std::array<Ref<Node>, kColours> playerInitialPosition;
  Ref<SoundSource> audioKill;
  bool canUpdateInitial = true;

  void VerifyKill(Node& _currPlayer, int _currWapointIndex, int pinNumber);
  void SendMessageToKillOtherPlayer(int x, Node& y, int plWayPointIndex, Node* init, int playerKilledID);
  void KillOwnPin(const std::any& _recvdKillDataObj);
  void KillPinMove(int x, Node& y, int plWayPointIndex, int pinNumber);
  void UpdatePinsInitialPositions();

 protected:
  void Begin() override;
  void Frame() override;

 private:
  Routine DelayJumpMove(int x, Ref<Node> y, int plWayPointIndex, int pinNumber);
};

}  // namespace flickwell::legacy
