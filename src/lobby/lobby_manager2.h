#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/campaigns_update_data.h"
#include "lobby/custom_room_info.h"
#include "platform/net_view.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"

namespace flickwell::lobby {

class EmailCheck;

// The model whose campaigns this game keeps; the campaigns document names it.
using content::DistributionModel;

// The lobby's manager on the start scene: the link to the room service and its callbacks, the
// registration form, the rooms, the waiting room and the start of the match. Its duties live in
// one source file each: connection and callbacks, the form, the rooms, and the waiting room.
class LobbyManager2 : public Component, public RoomListener {
 public:
  LobbyManager2();
  ~LobbyManager2() override;

  static inline LiveInstance<LobbyManager2> Instance;

  std::string gameNameForRoom = "Flickwell";
  std::string gameNameForAPIServer = "Hourfall";
  DistributionModel distributionModel = DistributionModel::B2B;
  std::string gameVersion = "1";
  std::vector<RoomInfo> currentRoomsList;
  std::string m_CreatedRoomName;

  // The screens and their parts, set by the scene.
  Ref<Node> gdprHolder;
  Ref<Node> noInternetPanel;
  Ref<Node> regInputFieldHolder;
  Ref<Node> roomConnectionLostPopup;
  Ref<Node> registrationDataFillPopup;
  Ref<Node> headsetExperienceNotePopupGO;
  Ref<Node> apiUpdateBtn;
  Ref<Node> disconnectedPopup;
  Ref<Node> playersListScreen;
  Ref<Node> waitingForConnection;
  Ref<Node> createJoinRoomScreen;
  Ref<Node> invalidTxt;
  Ref<Node> dataMissingAlertText;
  Ref<ui::Label> roomErrorMsgTextbox;
  Ref<Node> roomErrorPopup;  // the popup that holds the room failure message
  Ref<ui::InputField> playerNameInput, emailInput, divisionInput;
  Ref<Node> warningForUsersFull, errorRoomJoiningMsg;
  std::string nameBlockTemplate;  // a device template: one row of the players list
  Ref<ui::GridLayout> playerNamesGridObj;
  Ref<ui::Button> createRoomBtn;
  bool regBtnPressed = false;
  std::vector<Ref<ui::Button>> startGameBtn;
  Ref<Node> reconnectBtnGO;
  Ref<ui::Toggle> consentToggle;

  bool connectedOnce = false;
  bool roomAlreadyExists = false;
  bool roomListHeard = false;  // the lobby has told its rooms since it was last entered
  static constexpr const char* GAME_NAME_PROP_KEY = "GN";
  static constexpr const char* ROOM_NAME_PROP_KEY = "RN";
  static constexpr const char* ROOM_ID_PROP_KEY = "RID";
  static constexpr const char* kCampaignPropKey = "campaign";
  std::string gName, rName, rID;
  // The rooms heard of, by full name in the order first seen; each update replaces its entry.
  std::vector<RoomInfo> cachedRoomList;
  bool m_ShowedIfDisconnected = false;
  bool restartOnce = true;

  // The room service settings of this game.
  static constexpr const char* kAppId = "flickwell";
  // Matched only when the e-mail text changes; see the form.
  static const char* const MatchEmailPattern;

  const std::string& PlayerName() const { return m_PlayerName; }
  const std::string& PlayerEmail() const { return m_PlayerEmail; }
  const std::string& PlayerAge() const { return m_PlayerAge; }
  const std::string& PlayerDivision() const { return m_PlayerDivision; }
  const std::string& CreatedRoomName() const { return m_CreatedRoomName; }
  void SetCreatedRoomName(const std::string& name) { m_CreatedRoomName = name; }
  std::string CreatedRoomNameForVoice() const;
  void UpdateChannelName(const std::string& name) { m_CreatedRoomName = name; }

  // Connection and lobby.
  void ConnectToMasterServer();
  RoutineRun ConnectToMasterIfNotConnected();
  void CreateConnection();
  Routine PreCheckNetworkStatesBeforeJoining();
  void ShowRegistrationView();
  void HideRegistrationView();
  void ShowHideInternetConnectionCanvas(bool show);
  void ShowRoomConnectionLostPopup();
  void ShowHideExperiencePopup(bool show);
  void LeaveRoomAndLobby_RedirectToRegistration();
  Routine LeaveRoomToJoinNew();
  void RestartScene();
  void QuitApplication();
  Routine DisconnectAndLoad(bool isQuitting);
  void ConnectVoiceChat();
  void DisconnectVoiceChat();
  void CheckActiveVoiceOnRegistrationForDisabling();
  void CheckForMasterClient();
  Routine ShowRoomFailureMsgs(int returnCode, std::string message);
  Routine ShowDataMissingAlert();

  // The registration form and the saved form.
  void TabNavBtn();
  void CheckForAPISubMenu();
  void EnableSubmitButton();
  bool HasAllInputFields();
  bool ValidateEmailAddress(const Text& address);
  void ShowHostOrJoinScreenBtnClick();
  void SetAndSubmitNewPlayerData();
  void SubmitPlayerData();
  void SaveNewUserData();
  void CheckIfCanLoadUserRegData();
  void ShowHideRegFillDataPopup(bool show);
  void UserRegistrationDataSelectionBtnClick(bool isExistingUser);
  static Text GetDecryptedUserName(const std::string& nickname);
  void SetPlayerName(const std::string& value);
  void RequiredStepToCheckNameScreen();

  // Rooms.
  void SetupNewRoomInfo(CustomRoomInfo info);
  Routine ValidateRoomNameToCreate(CustomRoomInfo info);
  Routine CreateRoom(CustomRoomInfo info);
  void UpdateCachedRoomList(const std::vector<RoomInfo>& roomList);
  void DestroyAllRoomOnLeaving();
  void ReceiveCallForJoiningSpecificRoom(const std::string& fullRoomName);
  void CheckIsRoomFullAfterJoining();

  // The waiting room.
  void UpdateListOfPlayers();
  void CheckForStartBtnActivate();
  void StartGamePlay();

  // The room service's callbacks.
  void OnConnected() override;
  void OnDisconnected(const std::string& cause) override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerEntered(const RoomPlayer& player) override;
  void OnPlayerLeft(const RoomPlayer& player) override;
  void OnMasterSwitched(const RoomPlayer& newMaster) override;
  void OnJoinedLobby() override;
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
  void OnLobbyStatistics(const std::vector<LobbyInfo>& lobbies) override;

 protected:
  void Wake() override;
  void Begin() override;
  void Frame() override;
  void PhysicsStep() override;
  void Shown() override;
  void Hidden() override;
  void Destroyed() override;

 private:
  Routine ConnectionPoll();
  Routine JoinSpecificRoom(std::string fullRoomName);
  Routine VoiceRetry();
  void WatchConnection();
  RoomClient* Client() const;
  RoomClientSettings ServiceSettings() const;

  std::string m_PlayerName, m_PlayerEmail, m_PlayerAge, m_PlayerDivision;
  std::unique_ptr<EmailCheck> emailCheck;
  bool listening = false;
  std::vector<Ref<Node>> playerRows;
};

}  // namespace flickwell::lobby
