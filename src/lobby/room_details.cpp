/*
 * Fills one row of the room list and answers its join button. The button decides by the counts
 * from the last AssignRoomInfo and does not ask the room service again, so a row is as current as
 * its last assignment.
 */
#include "lobby/room_details.h"

#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_texts.h"
#include "lobby/room_names.h"
#include "platform/log.h"

namespace flickwell::lobby {

namespace {
constexpr const char* kRoomFullSentence =
    "Room Limit has reached, cannot join this room. Try to join or create another room!";
}

void RoomDetails::AssignRoomInfo(const RoomInfo* room) {
  if (!room) return;
  // Kept whole for joining, since the label shows the name without its game part.
  fullRoomName = room->name;
  playersLimitInRoom = static_cast<int>(room->maxPlayers);
  currentPlayersInRoom = static_cast<int>(room->playerCount);
  // Plain labels: a room's name is shown as typed, never read as markup.
  if (roomNameText) roomNameText->SetText(ShownRoomName(ToText(fullRoomName)));
  if (playersInRoomText)
    playersInRoomText->SetText(ToText(std::to_string(currentPlayersInRoom) + "/" + std::to_string(playersLimitInRoom)));
  if (joinBtnText) joinBtnText->SetText(InterfaceText("joinTxt", "Join"));
}

void RoomDetails::JoinThisRoomBtnClick() {
  // With 3 players of 4 the lobby is asked to join; with 4 of 4 the player gets the room-full
  // sentence instead.
  if (currentPlayersInRoom < playersLimitInRoom) {
    Log::Info("joining {} from the list", fullRoomName);
    if (LobbyManager2::Instance) LobbyManager2::Instance->ReceiveCallForJoiningSpecificRoom(fullRoomName);
    return;
  }
  Text full = InterfaceText("roomFullTxt", kRoomFullSentence);
  Log::Info("{}", ToUtf8(full));
  if (HostJoinRoomManager::instance) HostJoinRoomManager::instance->DisplayRoomListFailureMessage(full);
}

}  // namespace flickwell::lobby
