#include "match/match_partners.h"

#include <algorithm>
#include <string>

#include "match/turn_manager.h"

namespace flickwell::match {

namespace {
const DeviceLocal<MatchPartners> partners;
}

MatchPartners& MatchPartners::Current() { return partners.Get(); }

// A device alone at the board plays both sides, and is master of its own room.
int MatchPartners::PlayerID() const { return playerID ? playerID() : std::max(1, TurnManager::CurrentTurnID()); }
std::string MatchPartners::PlayerName() const {
  return playerName ? playerName() : "Player " + std::to_string(PlayerID()) + "_" + std::to_string(PlayerID());
}
std::vector<std::string> MatchPartners::PlayersList() const {
  return playersList ? playersList() : std::vector<std::string>{"Player 1_1", "Player 2_2"};
}
bool MatchPartners::IsMasterClient() const { return isMasterClient ? isMasterClient() : true; }
int MatchPartners::FinishedPlayerCount() const {
  return finishedPlayerCount ? finishedPlayerCount() : static_cast<int>(localFinishList.size());
}
std::vector<FinishEntry> MatchPartners::FinishList() const { return finishList ? finishList() : localFinishList; }
int MatchPartners::RoomPlayerCount() const { return roomPlayerCount ? roomPlayerCount() : 1; }

}  // namespace flickwell::match
