#include "match/master_handover.h"

#include <algorithm>
#include <string>
#include <vector>

#include "match/client_manager.h"
#include "match/match_messages.h"
#include "match/server_manager.h"
#include "quiz/quiz_messages.h"

namespace flickwell::match {

using shell::MSG_ID;

void MasterHandover::Keep(const shell::RXMsg& message) {
  if (message.msgID == MSG_ID::CC_SEND_GAMEOVER_MESSAGE) {
    if (const auto* finished = message.DataOf<MSG_ID::CC_SEND_GAMEOVER_MESSAGE>()) ownFinish = *finished;
  } else if (message.msgID == MSG_ID::SEND_ADDED_USER_FINAL_DATA) {
    if (const auto* record = message.DataOf<MSG_ID::SEND_ADDED_USER_FINAL_DATA>()) ownRecord = *record;
  } else if (message.msgID == MSG_ID::CC_SEND_MESSAGE_FOR_LEAVINGGAME) {
    HandOverOnLeaving();
  }
}

// The master's own record went to itself at the end of its game. If it leaves before the others' records
// are in, the next master would post a report without it: the others keep it for whichever of them that is.
// A device whose game was not over sends its record as it leaves, and one that is not the master sent it
// to the master already.
void MasterHandover::HandOverOnLeaving() const {
  auto* relay = ClientManager::Instance.Get();
  auto* server = ServerManager::Instance.Get();
  RoomClient* client = relay ? RoomLink::ClientOf(relay->GetDevice()) : nullptr;
  if (!ownRecord || !server || !client || !client->IsMasterClient() || server->Reported()) return;
  relay->SendFinalUserDataOnLeaving(*ownRecord);
}

void MasterHandover::TellNewMaster() const {
  if (auto* relay = ClientManager::Instance.Get()) {
    if (ownFinish) {
      std::vector<std::string> finished;
      for (const PlayerPosData& entry : relay->winPlayerFinishList.playerData) finished.push_back(entry.playerName);
      if (std::find(finished.begin(), finished.end(), ownFinish->winnerName) == finished.end())
        relay->SendIFinishedGame(*ownFinish);
    }
    if (ownRecord) relay->SendFinalUserDataToServer(*ownRecord);
  }
  if (auto* server = ServerManager::Instance.Get()) server->ReviewTheEnd();
}

void MasterHandover::ReadReportedMark(const RoomProperties& properties) {
  if (const RoomValue* value = protocol::FindProperty(properties, ServerManager::kReportedKey))
    if (const bool* reported = std::get_if<bool>(value); reported && *reported)
      if (auto* server = ServerManager::Instance.Get()) server->MarkReported();
}

}  // namespace flickwell::match
