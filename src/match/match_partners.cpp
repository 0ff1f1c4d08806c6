#include "match/match_partners.h"

#include <algorithm>
#include <string>

#include "match/game_manager.h"
#include "match/turn_manager.h"

namespace flickwell::match {

namespace {
const DeviceLocal<MatchPartners> partners;
}

MatchPartners& MatchPartners::Current() { return partners.Get(); }

MatchPartners::MatchPartners() : room(std::make_unique<AloneAtTheBoard>()), quiz(std::make_unique<MatchQuiz>()) {}

void MatchPartners::SetRoom(std::unique_ptr<MatchRoom> inRoom) {
  room = inRoom ? std::move(inRoom) : std::make_unique<AloneAtTheBoard>();
}

void MatchPartners::SetQuiz(std::unique_ptr<MatchQuiz> offered) {
  quiz = offered ? std::move(offered) : std::make_unique<MatchQuiz>();
}

// Alone, the device is whoever's turn it is.
int AloneAtTheBoard::PlayerID() const { return std::max(1, TurnManager::CurrentTurnID()); }

std::string AloneAtTheBoard::PlayerName() const {
  const std::string id = std::to_string(PlayerID());
  return "Player " + id + "_" + id;
}

std::vector<std::string> AloneAtTheBoard::PlayersList() const { return {"Player 1_1", "Player 2_2"}; }

// With no relay, a request comes straight back to this device.
void AloneAtTheBoard::UpdateCarromTurnForAllClients() {
  if (GameManager* game = GameManager::Get()) game->StartRoutine(game->UpdateTurn());
}

void AloneAtTheBoard::SendRequestToMasterToSpawnCarromPiece(int colourId) {
  if (GameManager* game = GameManager::Get()) game->ReceiveRequestToSpawnCarromPiece(colourId);
}

// The device is the whole finish list, and the match is over once it has finished.
void AloneAtTheBoard::SendGameOver(int id, const std::string& name, bool, float score) {
  finishList.push_back({id, FinishedPlayerCount() + 1, name, score});
  if (GameManager* game = GameManager::Get()) game->endGameSession = true;
}

}  // namespace flickwell::match
