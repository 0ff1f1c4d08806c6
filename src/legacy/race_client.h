#pragma once

#include <array>
#include <string>
#include <vector>

#include "legacy/race_rules.h"
#include "platform/net_view.h"
#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::legacy {

class Game;

// The race's part of the client relay, on the relay's object beside it: the receivers of the race calls,
// the request that shows the race board on every device, and the set-up of the pins.
class RaceClient : public Component {
 public:
  static inline LiveInstance<RaceClient> Instance;

  Ref<ui::Label> V1, v2;  // the game mode and the player count of the race
  std::vector<std::string> lp{"VSPer", "0"};
  Ref<Node> ludoGameHolder, ludoGameCanvas;
  Ref<Game> gameScriptRef;  // set by the pin set-up
  Ref<Node> playerPinsObj;
  std::array<std::string, kColours> playerPinsList{"Pins_Player1", "Pins_Player2", "Pins_Player3", "Pins_Player4"};

  void SendServerToLoadLudoGame();
  void LoadLudoGameData();
  void SetupLudoGameData(int num);
  Routine EnableLudoUI();
  void InstantiatePins();

 protected:
  void Wake() override;
  void Begin() override;
  void Frame() override;

 private:
  void ListenToTheRelay();
  void ReceiveMove(const std::string& json);
  Node& MakePinGroup(int colour);
  void TakeLateJoiners(Game& board);
  std::array<bool, kColours> groupsMade{};  // the colours whose pin groups the set-up made
};

// The race's part of the server relay: it hands the race's bus messages to the relay, which sends them
// to the other devices.
class RaceServer : public Component {
 public:
  static inline LiveInstance<RaceServer> Instance;

 protected:
  void Wake() override;
  void Begin() override;
};

}  // namespace flickwell::legacy
