#pragma once

#include <optional>

#include "match/match_records.h"
#include "platform/rooms.h"
#include "quiz/learning_records.h"
#include "shell/rx_msg.h"

namespace flickwell::match {

// What this device told the master of its own end, the end of its game and its final learning record,
// kept so that a new master hears it again when the old one leaves; and the room's mark of a report that
// the old master posted, so that the new one does not post it twice. Shared by the match and the race.
class MasterHandover {
 public:
  // Keeps a copy of this device's end or record as it goes out on the bus.
  void Keep(const shell::RXMsg& message);
  // The new master hears again what the old one heard, and looks again whether the end is complete.
  void TellNewMaster() const;
  // A master leaving before the report went out hands its own record to the others, for the next master.
  void HandOverOnLeaving() const;
  static void ReadReportedMark(const RoomProperties& properties);

 private:
  std::optional<WinPlayerData> ownFinish;
  std::optional<quiz::User> ownRecord;
};

}  // namespace flickwell::match
