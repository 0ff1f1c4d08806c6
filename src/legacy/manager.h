#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::legacy {

class Game;
class Player;

// The race's turns: whose turn it is, the turn notices, the hand-over to the next player, the players
// present at the start and the watch for those who leave.
class Manager : public Component {
 public:
  Ref<Game> game;
  Ref<Player> player;
  std::vector<std::string> listplayer{"VSPer", "0"};
  int totalNumofPlayers = 0;
  int gameFinishTimeMin = 0, gameFinishTimeMax = 0;
  bool v = false;  // the answer of the pin tests for an id outside 1 to 4
  int playerTurnID = 0;
  int lastTurnId = 0;
  Ref<ui::Label> turnStatusText;
  // Played against the computer or by several players at this one device: no room, no relay.
  bool playsAlone = false;
  bool againstComputer = false;

  bool veriftour(int colorID) const { return colorID == playerTurnID; }
  bool automatiquetour(int _currPlTurnID) const;
  bool automatiquetour2(int _currPlTurnID) const;
  bool CheckIfInInsideHome(int _plID) const;
  void tour() {}
  // Tells the others and moves the turn on here too.
  void SendMessageToAllClientToUpdateTurn();
  // Every device, the sender included, moves the turn to the next active player.
  void AdvanceTurn();
  // How many times the turn has been handed on here: what began in one turn can tell it has ended.
  int TurnsHandedOn() const { return turnsHandedOn; }
  void TurnStatusNotification();
  void QuestionStatusNotificationStatus();
  // The race is over: from now on the notice names no turn, whatever turn the last moves left behind.
  void EndTurns();
  void CheckPlayerDisconnectedTurn();
  void SetMinMaxGameTime();
  // The players of the race from the room's list, with their ids, here and in the relay's list of those
  // present at the start.
  void TakeRoster();
  std::vector<std::string> RacerNicknames() const;
  void Menu();
  // The ids of the players in the rotation: those present at the start whose colour has not finished. A
  // player who has left keeps a place, which the master device skips, so that every device, whenever it
  // hears of the leave, hands the turn on to the same player.
  std::vector<int> ActiveIds() const;
  // Whether the player of an id is still in the room.
  bool StillHere(int id) const;
  // The shown name of a player id, from the room's list.
  std::string NameOf(int id) const;

 protected:
  void Begin() override;
  void Frame() override;

 private:
  void WatchLeavers();
  void OnRunOut();
  void RestartClock();
  double turnStartedAt = 0;
  int turnsHandedOn = 0;
  bool turnsEnded = false;
  std::vector<std::pair<int, std::string>> racers;  // id and full nickname of everyone at the start
};

}  // namespace flickwell::legacy
