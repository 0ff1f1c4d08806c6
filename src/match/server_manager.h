#pragma once

#include <string>
#include <vector>

#include "match/finish_order.h"
#include "match/match_records.h"
#include "platform/net_view.h"
#include "platform/scene.h"
#include "quiz/learning_records.h"

namespace flickwell::match {

// The relay's master side: it answers the waiting room's questions and takes what the devices send
// to the master device at the end of their game. It answers on the view of its own object and sends
// through the view on the client relay's object.
class ServerManager : public Component {
 public:
  static inline LiveInstance<ServerManager> Instance;

  Ref<NetworkView> clientNetView;
  bool m_IsGameOver = false;  // read by the lobby; nothing sets it
  int m_TotalFinalPlayersScoreSubmitted = 0;
  std::vector<quiz::User> AllUsersDataList;  // the final learning records received, for the match report
  // Whom the master asks to finish once a player has: the race sets its own rule.
  FinishRequest finishRequest = FinishRequest::EveryoneAfterFirst;

  // The match report's address at the web API.
  static std::string sendLinkReport();

  // Handed to the end of the match, which the match controller subscribes to.
  static inline const Event<WinPlayerData> onPlayerGameFinishData;
  // A final learning record has come in; the end of the match counts them and posts the report.
  static inline const Event<quiz::User> onFinalScoreFromClient;

  // On the master: a joining device asks for the waiting room's time left, and for the room's name (the
  // answer names the device by its nickname).
  void SendClientRemainingTime();
  void SendClientRoomName(const std::string& nickname);
  void ForwardClientRemainingTime(float remainingSeconds);
  // On the master: a finisher joins the finish list, which goes to every device.
  void ReceivePlayerGameFinishData(const WinPlayerData& finished);
  // On the master: a final learning record; the report is posted once every player's is in.
  void ReceiveFinalScoreFromClient(quiz::User user);
  void PostReportData();
  // Posts the built-in sample report in place of the collected records; for developers, no flow calls it.
  void PostReportDataTest();
  // On the master, after someone has left: the finish list or the records may now cover the room.
  void ReviewTheEnd();
  // Another master device posted this match's report before it left (the room says so).
  void MarkReported() { finalRecords.MarkReported(); }
  bool Reported() const { return finalRecords.Reported(); }
  // The room property that says this match's report has gone out.
  static constexpr const char* kReportedKey = "reported";
  // Sent only at the request of the current shooter, or of anyone before the first turn.
  void UpdateCarromTurnForAllClients(int currentTurnID);
  void SendRequestToMasterToSpawnCarromPiece(int colorID);
  void SendRestartTurnTimer();
  void SendQuestionAskedStatus();
  void SendPlayerFinishListToAllClients(const FinishPlayerData& list);
  void SendLastPlayerToSendFinishData();
  void SendPiecesPotScoresToAllClients(const CarromPieceScoreData& scores);
  void RequestResetStrikerFoul();
  // The dice race's sends, their records already JSON.
  void SendMyDiceFaceID(int face);
  void SendIMoved(const std::string& moveJson);
  void KillOthersPlayerPin(const std::string& killJson);
  void UpdateTurnForClients(const std::string& pinsJson);
  // On the master: a device asked for the race board, which every device then shows.
  void ReceiveLudoLoadFromClient();
  void LoadLudoGameForClients();

 protected:
  void Wake() override;
  void Begin() override;

 private:
  void AnswerCalls(NetworkView& view);
  int RoomPlayerCount() const;
  std::vector<std::string> RoomNicknames() const;
  void SpreadFinishList();
  void AskTheRestWhenDue(const std::vector<std::string>& finishedNames, const std::vector<std::string>& room);
  void PostReportWhenAllAreIn();

  // One place per finisher and one record per sender, whoever is master when they come; the report
  // goes once the records cover everyone still in the room.
  FinalRecordTally finalRecords;
  bool askedTheRest = false;
  void Send(const std::string& method, CallTargets targets, CallArguments arguments = {});
};

}  // namespace flickwell::match
