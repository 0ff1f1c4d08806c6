#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"

namespace flickwell::lobby {

// The screens between the form and the waiting room: host or join, the host's room form, the
// room list, and the screen shown while a room is being made or entered.
class HostJoinRoomManager : public Component {
 public:
  static inline LiveInstance<HostJoinRoomManager> instance;

  Ref<Node> hostOrJoinRoomCanvas;
  Ref<Node> mainHostJoinScreen;
  Ref<Node> availableRoomsListScreen;
  Ref<Node> hostRoomNameInputScreen;
  Ref<Node> waitingScreen;
  std::string roomInfoRowTemplate;  // a device template: one row of the room list
  Ref<Node> roomsContentGridObj;
  Ref<Node> noRoomsNotice;  // shown while the list has no row
  std::vector<Ref<Node>> allRooms;
  Ref<ui::Label> waitForRoomText;
  Ref<ui::Label> roomJoinFailureText;
  Ref<ui::Label> roomListFailureText;  // the same message on the room list's page
  Ref<ui::InputField> roomCreateInputfield;
  Ref<ui::InputField> roomMaxPlayersInputfield;

  void HideAllHostingScreens();
  void ShowMainHostJoinScreen();
  void HideMainHostJoinScreen();
  void ShowHideHostOrJoinRoomCanvas(bool show);
  void ShowHostRoomNameInputScreen();
  void HideHostRoomNameInputScreen();
  void ShowAvailableRoomsScreen();
  void HideAvailableRoomsScreen();
  void HostRoom();
  void DisplayRoomJoinFailureMessage(const Text& text);
  Routine _DisplayRoomFailureMessages(Text text, float seconds);
  // A refusal that comes from the list itself (a row of a full room) is told on the list's page.
  void DisplayRoomListFailureMessage(const Text& text);
  void ShowWaitingScreen(const std::string& purpose);
  void HideWaitingScreen();
  void SkipRoomJoinAndCreation_BackToRegistration();
  // Keeps the list's notice in step with its rows.
  void RefreshRoomsNotice();

 protected:
  void Wake() override { instance = this; }

 private:
  Routine ShowForAWhile(Ref<ui::Label> label, Text text, float seconds);
  Routine HostRoutine();
  Routine JoinLobbyAfter(float seconds);
  Routine RefreshRoomList();
};

}  // namespace flickwell::lobby
