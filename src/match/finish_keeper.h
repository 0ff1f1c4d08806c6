#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match/finish_order.h"
#include "match/match_records.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "quiz/learning_records.h"

namespace flickwell::match {

// The end of the match across the room. The master device numbers the finishers as their records
// come, spreads the finish list, asks everyone else to finish, and posts the match report once it
// holds a final learning record from everyone still in the room. Every device ends its own game when
// the list says that the match is over, when it is asked to, and when a shooter has left or it is
// alone. A new master hears again what the devices had told the old one, and a report that the old
// one posted is not posted twice.
class FinishKeeper : public Component, public RoomListener {
 public:
  static inline LiveInstance<FinishKeeper> Instance;
  // The room property that says this match's report has gone out.
  static constexpr const char* kReportedKey = "reported";

  // The master.
  void ReceivePlayerGameFinishData(const WinPlayerData& finished);
  void ReceiveFinalScoreFromClient(const std::string& userJson);
  // Every device.
  void ReceiveFinishPlayerPositionList();
  void ReceiveLastPlayerFinishRequest();
  // The look at the room every two seconds: who of those at the start has left.
  void CheckActivePlayerCount();
  void RemoveGameLeftPlayerData(const ActivePlayerData& left);

  // What the master has collected.
  const std::vector<quiz::User>& Records() const { return records; }
  bool Reported() const { return tally.Reported(); }

 protected:
  void Wake() override;
  void Begin() override;
  void Destroyed() override;

  void OnMasterSwitched(const RoomPlayer& newMaster) override;
  void OnPlayerLeft(const RoomPlayer& player) override;
  void OnRoomPropertiesChanged(const RoomProperties& changed) override;

 private:
  RoomClient* Client() const;
  bool IsMaster() const;
  std::vector<std::string> RoomNicknames() const;
  void SpreadFinishList(FinishPlayerData list);
  void ReviewOnMaster();
  void TryToReport();
  void TellNewMaster();
  void ReadReportedMark(const RoomProperties& properties);

  RoomClient* listening = nullptr;
  FinalRecordTally tally;
  std::vector<quiz::User> records;
  bool askedTheRest = false;
  // What this device told the master: its end of game and its final learning record.
  std::optional<WinPlayerData> ownFinish;
  std::optional<quiz::User> ownRecord;
};

}  // namespace flickwell::match
