#pragma once

#include <array>
#include <random>
#include <string>
#include <vector>

#include "legacy/race_records.h"
#include "legacy/race_rules.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sound_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"

namespace flickwell::legacy {

class Manager;
class Kill;
class Win;

// The race board on the race canvas: the pins of the four colours and their positions, the die and
// its roll, the walks of the pins, and the board's own end of the game. Every device of a room runs
// one; each moves its own colour's pins and replays the others' moves.
//
// The pins, the squares of the paths and the start positions share one frame: a pin stands on a
// square when it has the square's anchored position.
class Game : public Component {
 public:
  // The die's animation of a roll, when it has one.
  static constexpr const char* kDiceFaceTrigger = "DiceFaceTrigger";
  static inline LiveInstance<Game> instance;  // the first board keeps it

  BoardPositions pp{};  // by colour index: pp1 to pp4
  // Each colour's positions under its own name.
  PinPositions &pp1 = pp[0], &pp2 = pp[1], &pp3 = pp[2], &pp4 = pp[3];
  bool canBounceDice = true;
  bool initial = false;  // the local player has rolled before
  bool verif = false;    // a roll is complete and a pin may be chosen
  // Per colour: rolls use the start range 4 to 6 until a six is accepted.
  std::array<bool, kColours> firstTurnTime{true, true, true, true};
  std::vector<Ref<Node>> postour;  // die spots: entry id - 1 is player id's
  Ref<Node> Dice;
  Ref<ui::Image> face;
  std::vector<Sprite> im;  // entry i shows face i + 1
  int facedice = 1;
  int playerNumInList = 0;                                        // colour index of the pin being walked
  std::array<Ref<Node>, kColours> wayPointList;                   // each path's squares, in order, as its children
  std::array<std::array<Ref<Node>, kPinsPerColour>, kColours> p;  // the pins: p1 to p4
  // Each colour's pins under its own name, and the same pins as the scaling sees them.
  std::array<Ref<Node>, kPinsPerColour>&p1 = p[0], &p2 = p[1], &p3 = p[2], &p4 = p[3];
  std::array<std::array<Ref<Node>, kPinsPerColour>, kColours>& scal = p;
  std::array<Ref<Node>, kPinsPerColour>&scal1 = p[0], &scal2 = p[1], &scal3 = p[2], &scal4 = p[3];
  Ref<Manager> manager;
  Ref<Kill> kill;
  Ref<Win> win;
  PlayerPinsData currentPlayerPinsIndex;
  Ref<SoundSource> audioDICE, audioJump, audioJump1, gameWinAudio;
  std::vector<Ref<Node>> gameLeftImgList;  // entry id - 1: the marker shown once player id has left
  std::array<Ref<ui::Label>, kColours> playernamesTextbox;
  int startingDiceFaceID = 3;
  std::array<bool, kColours> pinAddedUnderChild{};
  Ref<Node> rulesTutorialHolder;
  Vec2 pinNormalScale{1, 1};
  Vec2 pinSelectedScale{1.25f, 1.25f};
  Ref<Node> endSessionUIObj, miniLeaderboardNamesHolder, miniLeaderboardPositionsHolder, miniLeaderboardScoresHolder,
      shareBtn, gameQuitBtn, starSheetObj;
  int normalDiceRange = 0;  // lowest face index of a normal roll
  int homeDiceRange = 3;    // lowest face index while the start range holds
  std::array<int, kColours> homeTurnCounter{};
  std::vector<Sprite> winPosMedalSprite;  // per finish place
  std::vector<Ref<Node>> winMedalPosObj;  // per player id
  bool quitOnce = true;
  // A question is open for this device's roll: no pin may be chosen until it is answered right.
  bool questionOpen = false;
  Random random{std::random_device{}()};

  void ShowHideRules(bool _activeStatus);
  void automatiquescale(int plID);
  void EnableHighLighter(int plID);
  void DisablePinHighlighter();
  void EnableHandAnim(int _playerID);
  Routine SetPlayerPinsBtnReferences();
  // The name chips of the colours that nobody plays are put away.
  void HideAbsentColours();

  // The roll and what follows it.
  void buttondice();
  void SendMessageToAskQuestion();
  void ShuffleItems(std::vector<int>& ids);
  Routine wait();
  void VisualizeOpponentDiceFace(int diceFaceID);
  // A right answer opens the pin choice; the quiz says so on the bus.
  void QuestionAnsweredRight();
  void QuestionAnsweredWrong();

  // Moves.
  int moveplayer(int x, Node& y, int w);
  Routine delaijump(int x, Ref<Node> _currentPlayer, int _currentWayPointIndex);
  int MoveOtherPlayersPin(int pinIndexVal, Node& pinObj, int pinColorID, int pinUpdateIndex);
  Routine MyDelayJumpMove(int _currentPinIndexVal, Ref<Node> _pinObj, int _newPinIndex, int _pinID);
  // Puts a pin on the square of a position of its colour's path, or on its start when it is 0.
  void PlacePin(Node& pin, int colour, int pinNumber, int position);
  // When the last walk under way on this board ends, in the device's time: a captured pin starts for
  // home once the pin that took it has landed.
  double WalksEndAt() const { return walksEndAt; }

  // The board's own end of the game.
  void VisualizePlayerPositions();
  Routine ShowSessionEndPanel();
  void SendUserDataToClientManager();
  // The final record of a player who leaves before its game is over.
  void SendRecordOnLeaving();
  void LeaveCurrentRoomGame();
  void GoBackToRegistration();
  void QuitApplicationBtnClick();
  Routine DisconnectAndLoad(bool isQuitting);
  Routine BackToStart();

  int LocalPlayerId() const;
  int ColourInTurn() const;
  // Which colours have pins on the board.
  std::array<bool, kColours> Present() const;
  // The start positions of a colour's pins: entry k of the board's "initPos_" holders.
  Node* StartSpot(int colour, int pin) const;

 protected:
  void Wake() override;
  void Begin() override;
  void Frame() override;
  void Destroyed() override;

 private:
  Routine delai();
  Routine ShuffleDiceFaceImage(float i);
  Routine OpponentDiceVisulaizer(float _time);
  Routine ShowOpponentFace(int diceFaceID);
  Routine StartTimer();
  void SetFace(int index);
  void AnimateDie();
  int DrawFaceIndex(int lowest);
  void AfterRoll(int face);
  void WalkStarts(int squares);
  double walksEndAt = 0;
  bool sessionPanelShown = false;
  bool finalRecordSent = false;
  double gameOverAt = -1;
};

}  // namespace flickwell::legacy
