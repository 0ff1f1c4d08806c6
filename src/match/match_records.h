#pragma once

#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"

// The plain records of a carrom match. Those that cross the network travel as JSON text inside
// the relay's remote calls; the keys are the field names, in this order.
namespace flickwell::match {

// One player's end of game, sent to the master device.
struct WinPlayerData {
  int winnnerID = 0;  // the web API and older builds read the key with three n
  std::string winnerName;
  bool isGameLeft = false;
  float scores = 0;
};
FLICKWELL_RECORD(WinPlayerData, winnnerID, winnerName, isGameLeft, scores);

// One entry of the finish list that the master device builds.
struct PlayerPosData {
  int playerID = 0;
  int playerPos = 0;  // 1-based, in order of arrival at the master
  std::string playerName;
  float playerScores = 0;
};
FLICKWELL_RECORD(PlayerPosData, playerID, playerPos, playerName, playerScores);

struct FinishPlayerData {
  std::vector<PlayerPosData> playerData;
  bool IsGameSessionEnded = false;  // as many entries as the room has players
};
FLICKWELL_RECORD(FinishPlayerData, playerData, IsGameSessionEnded);

// A player present when the match started; the watchdog compares it with the room's nicknames.
struct ActivePlayerData {
  int activePlID = 0;
  std::string activePlName;
};
FLICKWELL_RECORD(ActivePlayerData, activePlID, activePlName);

// The leave button's notice on the bus; it never leaves the device.
struct PlayerLeftData {
  int plID = 0;
  std::string plName;
  std::string plEmail;
};
FLICKWELL_RECORD(PlayerLeftData, plID, plName, plEmail);

struct PlayerDetails {
  std::string playerName;
  int playerScore = 0;
};
FLICKWELL_RECORD(PlayerDetails, playerName, playerScore);

// The piece counts: entry 0 for white, entry 1 for black.
struct CarromPieceScoreData {
  std::vector<PlayerDetails> carromPlayerData;
};
FLICKWELL_RECORD(CarromPieceScoreData, carromPlayerData);

// What the match screen shows its players with.
struct GamePlayInformation {
  Ref<ui::Label> playerTwoCount, playerOneCount;
  Ref<ui::Label> playerOneName, playerTwoName;  // the part of each nickname before its first "_"
  Ref<ui::Image> playerOneImage, playerTwoImage;
  Ref<ui::Label> showPercentage;         // the aim power
  std::vector<Ref<ui::Slider>> sliders;  // placement: entry 0 for player 1, entry 1 for player 2
  Ref<ui::Slider> powerBar;
  Vec2 house_horiz_one;  // player 1's base line: y its height, x the left end of both lines
  Vec2 house_horiz_two;
  Sprite whitePiece, blackPiece;
};

struct GameSettings {
  // Per device; the match controller sets it when it wakes and the offline menu's toggle writes it.
  static inline const DeviceLocal<bool> QueenGame;
  static constexpr const char* MenuScene = "Menu";
  static constexpr const char* GameScene = "OfflinePP";
};

}  // namespace flickwell::match
