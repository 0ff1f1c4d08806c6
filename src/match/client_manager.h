#pragma once

#include <string>
#include <vector>

#include "match/match_records.h"
#include "platform/net_view.h"
#include "platform/scene.h"
#include "quiz/learning_records.h"

namespace flickwell::match {

// The relay's side that every device needs: the room's players, the finish list, the waiting
// room's countdown and its prompt, and the receivers of what the master device and the shooter send.
// It answers on the view of its own object and sends through the view on the server relay's object.
class ClientManager : public Component {
 public:
  quiz::User m_Player;  // the registered player, as the form handed it over
  static inline LiveInstance<ClientManager> Instance;

  Ref<NetworkView> serverNetView;
  std::vector<std::string> InGamePlayersList;  // full nicknames in room order; player id = index + 1
  FinishPlayerData winPlayerFinishList;
  std::vector<ActivePlayerData> activePlayerList;
  bool isGamePlayStarted = false;
  bool m_IsGameStarted = false;    // the match has been started: the waiting room's prompt stays away
  Ref<Node> askStartGameGO;        // the host's prompt to start now or to wait longer
  int playersWaitTimeInRoom = 90;  // seconds

  // What the receivers hand to the match, which subscribes when its controller wakes.
  static inline const Event<> onCarromTurnUpdate;
  static inline const Event<int> onSpawnPieceOnMaster;  // colour id: 0 queen, 1 white, 2 black
  static inline const Event<> onQueenCoverCleared;
  static inline const Event<> onRestartTurnTimer;
  static inline const Event<> onFinishPlayerPositionList;  // winPlayerFinishList is the new list
  static inline const Event<> onLastPlayerFinishRequest;
  static inline const Event<CarromPieceScoreData> onPiecesScoreData;
  static inline const Event<> onResetStrikerFoul;
  static inline const Event<std::string> onDestroyPottedPiece;
  // The dice race's calls, handed as they came (JSON) to the race, which listens when it is wired.
  static inline const Event<std::string> onOpponentDiceFaceData;
  static inline const Event<std::string> onPlayerMovedRequest;
  static inline const Event<std::string> onKillPlayerData;
  static inline const Event<std::string> onUpdateTurn;
  static inline const Event<> onLoadLudoGameData;

  // The receivers of the calls that reach this device; each hands on what came, as its event says.
  void StartTimerAtNewJoinedUser(int seconds);
  void ReceiveRoomName(const std::string& roomName, const std::string& nickname);
  void ReceiveCarromTurnUpdate();
  void ReceiveRequestToSpawnCarromPiece(int colorID);
  void ReceiveRestartTurnTimerRequest();
  void ReceiveOpponentAnsweringQuestionStatus();
  // Throws on a list that does not read, as every receiver of bad data does.
  void ReceiveFinishPlayerPositionList(const std::string& json);
  void ReceiveLastPlayerFinishRequest();

  void ReceiveOpponentDiceFaceData(const std::string& json) { onOpponentDiceFaceData.Raise(json); }
  void ReceivePlayerMovedRequest(const std::string& json) { onPlayerMovedRequest.Raise(json); }
  void ReceiveKillPlayerData(const std::string& json) { onKillPlayerData.Raise(json); }
  void ReceiveUpdateTurn(const std::string& json) { onUpdateTurn.Raise(json); }
  void LoadLudoGameData() { onLoadLudoGameData.Raise(); }
  // Asks the master device to show the race board on every device.
  void SendServerToLoadLudoGame();

  void StartTimerOnClient(int time);
  // A countdown belongs to its room: leaving it ends the countdown, and the host's prompt goes with it.
  void StopTimerOnClient();
  void TimerFinish();
  void WaitMoreOnContinue(int val);
  void AskMasterClientTimerStatus();
  void AskMasterClientToGiveRoomName();
  void SendIFinishedGame(const WinPlayerData& data);
  // The local player's final learning record, sent to the master device.
  void SendFinalUserDataToServer(const quiz::User& user);
  // The same as this device leaves the match by its leave button: a master that leaves hands it to the
  // others, one of whom is the next master.
  void SendFinalUserDataOnLeaving(const quiz::User& user);

 protected:
  void Wake() override;
  void Begin() override;
  void Shown() override;
  void Hidden() override;

 private:
  void AnswerCalls(NetworkView& view);
  Ref<NetworkView> ownView;
};

}  // namespace flickwell::match
