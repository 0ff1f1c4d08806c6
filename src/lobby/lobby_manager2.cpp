/*
 * Keeps the lobby screen in step with the room service. Shown registers the component as a
 * listener and Begin opens the connection; from then on news comes both from the service's
 * callbacks and from checks that run each frame or every second or two. The two ways share flags
 * such as m_ShowedIfDisconnected, so that one loss is not reported twice. Leaving is a request
 * followed by a change of the client's state, so code that must be out of the room and the lobby
 * has to await LeaveRoomToJoinNew.
 */
#include "lobby/lobby_manager2.h"

#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_partners.h"
#include "lobby/lobby_texts.h"
#include "lobby/registration_form.h"
#include "lobby/service_sockets.h"
#include "lobby/special_class.h"
#include "match/client_manager.h"
#include "match/server_manager.h"
#include "platform/endpoints.h"
#include "platform/log.h"
#include "platform/ui/interface.h"
#include "shell/sfx_manager.h"

// The connection to the room service, its callbacks, leaving, restarting and the failure messages.
namespace flickwell::lobby {

namespace {
constexpr float kPollSeconds = 0.5f;
// In each pair the first value is the delay before the first check and the second the interval
// after it: the master check comes at 1 s, then 3 s, 5 s and so on.
constexpr float kMasterCheckFirstSeconds = 1, kMasterCheckSeconds = 2;
constexpr float kVoiceCheckFirstSeconds = 3, kVoiceCheckSeconds = 1;
constexpr float kVoiceRetrySeconds = 5;
constexpr float kRoomFailureSeconds = 5;
constexpr float kDataMissingSeconds = 2;
// The room service's code for a room that has no place left.
constexpr int kRoomFullCode = 32765;
constexpr const char* kRoomFullSentence =
    "Room Limit has reached, cannot join this room. Try to join or create another room!";

const char* StateName(RoomClient::State state) {
  switch (state) {
    case RoomClient::State::Disconnected:
      return "disconnected";
    case RoomClient::State::Connecting:
      return "connecting";
    case RoomClient::State::Connected:
      return "connected";
    case RoomClient::State::InLobby:
      return "in the lobby";
    case RoomClient::State::Joining:
      return "entering a room";
    case RoomClient::State::InRoom:
      return "in a room";
    case RoomClient::State::Leaving:
      return "leaving a room";
  }
  return "unknown";
}

void SetShown(const Ref<Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}
}  // namespace

LobbyManager2::LobbyManager2() : emailCheck(std::make_unique<EmailCheck>()) {}
LobbyManager2::~LobbyManager2() = default;

// Fetched from the device at each call and not kept, because it can be null or go away between
// frames. Code that continues after a wait has to ask again.
RoomClient* LobbyManager2::Client() const { return RoomLink::ClientOf(GetDevice()); }

RoomClientSettings LobbyManager2::ServiceSettings() const {
  RoomClientSettings settings;
  // The rooms live on the game server's own port, at /ws, over TLS when the server speaks https.
  settings.serverUrl = ServiceSocketUrl(Endpoints::Current().server, "/ws");
  settings.appId = kAppId;
  settings.gameVersion = gameVersion;
  return settings;
}

// A second lobby removes its whole node, not just this component, and leaves Instance with the
// first one.
void LobbyManager2::Wake() {
  if (Instance && Instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
}

// The flag records that the listener was really added. Without a client at this moment nothing is
// registered, and Hidden then has nothing to remove.
void LobbyManager2::Shown() {
  if (RoomClient* client = Client()) {
    client->AddListener(this);
    listening = true;
  }
}

// Also called from Destroyed, so it may run twice in a row; the cleared flag makes the second run
// do nothing.
void LobbyManager2::Hidden() {
  if (RoomClient* client = Client(); client && listening) client->RemoveListener(this);
  listening = false;
}

void LobbyManager2::Destroyed() { Hidden(); }

// The connection is started first, because the poll after it only waits for the result. The two
// repeating checks run whether or not the connection succeeds.
void LobbyManager2::Begin() {
  ConnectToMasterServer();
  ConnectToMasterIfNotConnected();
  InvokeRepeating([this] { CheckForMasterClient(); }, kMasterCheckFirstSeconds, kMasterCheckSeconds);
  InvokeRepeating([this] { CheckActiveVoiceOnRegistrationForDisabling(); }, kVoiceCheckFirstSeconds,
                  kVoiceCheckSeconds);
}

void LobbyManager2::Frame() {
  if (auto* interface = ui::Interface::Of(GetDevice()); interface && interface->KeyDown(Key::Tab)) TabNavBtn();
  WatchConnection();
}

void LobbyManager2::PhysicsStep() {
  CheckForAPISubMenu();
  EnableSubmitButton();
}

// Can be called in any state: a connect starts only from Disconnected, so a call while one is
// under way does not start another. Without a client or a server address it returns early and
// leaves the reconnect button as it was.
void LobbyManager2::ConnectToMasterServer() {
  RoomClient* client = Client();
  if (!client) {
    Log::Warning("this device has no room service; the lobby stays offline");
    return;
  }
  RoomClientSettings settings = ServiceSettings();
  if (settings.serverUrl.empty()) {
    Log::Warning("no game server was given; the lobby stays offline");
    return;
  }
  if (client->GetState() == RoomClient::State::Disconnected) {
    // The client's present nickname is handed back to it, so a reconnect keeps the player's name.
    client->Connect(settings, client->Nickname());
  }
  SetShown(reconnectBtnGO, false);
}

void LobbyManager2::CreateConnection() {
  RoomClient* client = Client();
  if (client && !client->IsConnected()) ConnectToMasterServer();
}

// Returns the run, so that a caller may await the connection or let the poll go on by itself.
RoutineRun LobbyManager2::ConnectToMasterIfNotConnected() { return StartRoutine(ConnectionPoll()); }

Routine LobbyManager2::ConnectionPoll() {
  // It only waits and tells; a connect started elsewhere is what ends it.
  while (Client() && !Client()->IsConnected()) {
    Log::Info("not connected to the room service yet ({})", StateName(Client()->GetState()));
    co_await Seconds{kPollSeconds};
  }
}

// Returns at once on a device without a client. Otherwise it waits with no time limit, so the
// caller goes on only when the service can take requests.
Routine LobbyManager2::PreCheckNetworkStatesBeforeJoining() {
  RoomClient* client = Client();
  if (!client) co_return;
  Log::Info("room service: {}", StateName(client->GetState()));
  co_await Until{[this] { return Client() && Client()->IsConnectedAndReady(); }};
  // The wait ends only with a client present, so it is used here without another test.
  Log::Info("room service ready: {}", StateName(Client()->GetState()));
}

// Runs each frame and compares the client's state with what was seen before. connectedOnce keeps
// the time before the first connection from counting as a loss, and m_ShowedIfDisconnected keeps a
// loss from being handled again in every following frame.
void LobbyManager2::WatchConnection() {
  RoomClient* client = Client();
  if (!client) return;
  if (!connectedOnce && client->IsConnected()) {
    connectedOnce = true;
    Log::Info("connected to the room service for the first time");
  }
  if (connectedOnce && !client->IsConnected() && !m_ShowedIfDisconnected) {
    m_ShowedIfDisconnected = true;
    Log::Warning("the connection to the room service is gone");
    if (client->InRoom()) client->LeaveRoom();
  }
}

void LobbyManager2::ShowRegistrationView() {
  if (createRoomBtn) createRoomBtn->GetNode().Show();
  SetShown(playersListScreen, false);
  // Lets the form be submitted afresh after a failed or abandoned attempt.
  regBtnPressed = false;
  SetShown(regInputFieldHolder, true);
  SetShown(gdprHolder, true);
  SetShown(apiUpdateBtn, true);
}

void LobbyManager2::HideRegistrationView() {
  if (createRoomBtn) createRoomBtn->GetNode().Hide();
  SetShown(playersListScreen, false);
  SetShown(regInputFieldHolder, false);
  SetShown(gdprHolder, false);
  SetShown(apiUpdateBtn, false);
}

// The scaled node is the first child of the panel's first child. Both levels are tested for
// children, since indexing an empty list is not allowed. Showing the panel does not set the scale
// here.
void LobbyManager2::ShowHideInternetConnectionCanvas(bool show) {
  if (!noInternetPanel) return;
  // Hidden at zero scale, so that it pops in from nothing when it shows again.
  if (!show && !noInternetPanel->Children().empty() && !noInternetPanel->Children()[0]->Children().empty())
    noInternetPanel->Children()[0]->Children()[0]->localScale = {0, 0};
  noInternetPanel->SetActive(show);
}

void LobbyManager2::ShowRoomConnectionLostPopup() { SetShown(roomConnectionLostPopup, true); }

void LobbyManager2::ShowHideExperiencePopup(bool show) { SetShown(headsetExperienceNotePopupGO, show); }

// Nothing is awaited: the leave requests are made and the form shows in the same call, while the
// client may still be leaving. The match timer and the room chat are stopped here too, as they
// belong to the room.
void LobbyManager2::LeaveRoomAndLobby_RedirectToRegistration() {
  Log::Info("leaving room and lobby for the registration screen");
  DisconnectVoiceChat();
  if (RoomClient* client = Client(); client && client->IsConnected()) {
    if (client->InRoom()) client->LeaveRoom();
    // The state is read again after the room request, so the lobby is left only if the client
    // reports being in it at this point.
    if (client->InLobby()) client->LeaveLobby();
  }
  if (match::ClientManager::Instance) match::ClientManager::Instance->StopTimerOnClient();
  LobbyPartners& partners = LobbyPartners::Current();
  if (partners.HasRoomChat()) partners.RoomChat().Disconnect();
  ShowRegistrationView();
  if (shell::SFXManager::Instance) shell::SFXManager::Instance->ActivateMusicBtn(false);
}

// Finishes when the client is in neither a room nor the lobby, or when there is no client any
// more. The room rows are cleared first, even on a device without a client. Both waits have no
// time limit.
Routine LobbyManager2::LeaveRoomToJoinNew() {
  Log::Info("leaving to join anew");
  DestroyAllRoomOnLeaving();
  RoomClient* client = Client();
  if (!client) co_return;
  if (client->InRoom()) client->LeaveRoom();
  if (client->InLobby()) client->LeaveLobby();
  co_await Until{[this] { return !Client() || !Client()->InRoom(); }};
  Log::Info("out of the room");
  co_await Until{[this] { return !Client() || !Client()->InLobby(); }};
  Log::Info("out of the lobby");
}

// restartOnce is true while a restart or a quit may still begin. Both share it, so the first
// request wins and a second press, or a quit after a restart, does nothing.
void LobbyManager2::RestartScene() {
  if (!restartOnce) return;
  restartOnce = false;
  StartRoutine(DisconnectAndLoad(false));
}

void LobbyManager2::QuitApplication() {
  if (!restartOnce) return;
  restartOnce = false;
  StartRoutine(DisconnectAndLoad(true));
}

Routine LobbyManager2::DisconnectAndLoad(bool isQuitting) {
  Log::Info(isQuitting ? "leaving every service to quit" : "leaving every service to start again");
  DisconnectVoiceChat();
  if (RoomClient* client = Client()) {
    if (client->InRoom()) client->LeaveRoom();
    if (client->InLobby()) client->LeaveLobby();
  }
  // Only the room is waited for, not the lobby. The chat is disconnected after that, and the scene
  // is loaded or the application ended last, because this routine may not outlive either.
  co_await Until{[this] { return !Client() || !Client()->InRoom(); }};
  LobbyPartners& partners = LobbyPartners::Current();
  if (partners.HasRoomChat()) partners.RoomChat().Disconnect();
  if (isQuitting)
    GetDevice().Quit();
  else
    GetDevice().LoadScene(GetDevice().ActiveSceneIndex());
}

// Does nothing if the campaign forbids voice or the player is already logged in, so repeated calls
// are harmless. A join that throws is followed by Reassign and another full attempt after the
// retry delay, which tests the permission again; this repeats for as long as joining throws.
void LobbyManager2::ConnectVoiceChat() {
  LobbyPartners& partners = LobbyPartners::Current();
  if (!partners.IsVoiceChatAllowed()) {
    Log::Info("Voice chat feature not allowed for this campaign!!!");
    return;
  }
  Log::Info("Voice chat feature is allowed for this campaign");
  Log::Info("voice chat logged in: {}", partners.IsVoiceLoggedIn());
  if (partners.IsVoiceLoggedIn()) return;
  try {
    partners.VoiceChat().Join(m_PlayerName);
  } catch (const std::exception& error) {
    Log::Warning("voice chat login failed ({}): {}", partners.IsVoiceLoggedIn(), error.what());
    partners.VoiceChat().Reassign();
    StartRoutine(VoiceRetry());
  }
}

Routine LobbyManager2::VoiceRetry() {
  co_await Seconds{kVoiceRetrySeconds};
  ConnectVoiceChat();
}

void LobbyManager2::DisconnectVoiceChat() { LobbyPartners::Current().VoiceChat().Leave(); }

// Voice belongs to a room. This check, repeated every second, also ends a login that completes
// only after the room was left, for instance through a retry that was still waiting.
void LobbyManager2::CheckActiveVoiceOnRegistrationForDisabling() {
  RoomClient* client = Client();
  if (LobbyPartners::Current().IsVoiceLoggedIn() && (!client || !client->InRoom())) DisconnectVoiceChat();
}

void LobbyManager2::CheckForMasterClient() {
  // After the game is over the start buttons and the list of players stay as they are.
  if (match::ServerManager::Instance && match::ServerManager::Instance->m_IsGameOver) return;
  RoomClient* client = Client();
  // Without a client nobody is master, so the start buttons are hidden.
  bool master = client && client->IsMasterClient();
  for (auto& button : startGameBtn)
    if (button) button->GetNode().SetActive(master);
  UpdateListOfPlayers();
}

// The message is taken by value because the routine runs on for seconds after the callback that
// passed it has returned. The form comes back at once, and the hosting screens are hidden only
// when the message has been shown for its time.
Routine LobbyManager2::ShowRoomFailureMsgs(int returnCode, std::string message) {
  ShowRegistrationView();
  Text text = ToText(message);
  // A full room is recognised by its code or by the words "Game full" in the message, and gets the
  // translated text with the English sentence as its default. Other failures show the service's
  // own message unchanged.
  if (returnCode == kRoomFullCode || message.find("Game full") != std::string::npos)
    text = InterfaceText("roomFullTxt", kRoomFullSentence);
  if (roomErrorMsgTextbox) {
    roomErrorMsgTextbox->SetText(text);
    roomErrorMsgTextbox->GetNode().Show();
    if (roomErrorPopup) roomErrorPopup->Show();
  }
  co_await Seconds{kRoomFailureSeconds};
  if (roomErrorMsgTextbox) {
    roomErrorMsgTextbox->SetText(Text());
    roomErrorMsgTextbox->GetNode().Hide();
  }
  SetShown(roomErrorPopup, false);
  if (HostJoinRoomManager::instance) HostJoinRoomManager::instance->HideAllHostingScreens();
}

Routine LobbyManager2::ShowDataMissingAlert() {
  // The other two warnings are hidden first, so that only this one shows.
  SetShown(warningForUsersFull, false);
  SetShown(errorRoomJoiningMsg, false);
  SetShown(dataMissingAlertText, true);
  co_await Seconds{kDataMissingSeconds};
  SetShown(dataMissingAlertText, false);
}

// The voice channel gets its name from the created room's name, reduced by
// RemoveSpecialCharacters; the room itself keeps the full name.
std::string LobbyManager2::CreatedRoomNameForVoice() const {
  return SpecialClass::RemoveSpecialCharacters(m_CreatedRoomName);
}

// ---- the service's callbacks ----

void LobbyManager2::OnConnected() {
  Log::Info("connected to the room service");
  SetShown(disconnectedPopup, false);
  SetShown(createJoinRoomScreen, true);
  SetShown(waitingForConnection, false);
  RoomClient* client = Client();
  // A lobby still held is left first, so that the join below is a new entry and OnJoinedLobby
  // starts with empty lists.
  if (client->InLobby()) client->LeaveLobby();
  client->JoinLobby();
}

void LobbyManager2::OnDisconnected(const std::string& cause) {
  SetShown(reconnectBtnGO, true);
  SetShown(disconnectedPopup, true);
  SetShown(waitingForConnection, false);
  SetShown(createJoinRoomScreen, false);
  Log::Warning("disconnected from the room service: {}", cause);
  // Marks the loss as handled, so that WatchConnection does not report it again in a later frame.
  m_ShowedIfDisconnected = true;
  // The client may still count itself in the room after the loss; leaving brings its state into
  // line with the form shown below.
  if (RoomClient* client = Client(); client && client->InRoom()) client->LeaveRoom();
  if (match::ClientManager::Instance) match::ClientManager::Instance->StopTimerOnClient();
  // The room and the lobby went with the connection: after a reconnect the player starts from the form.
  ShowRegistrationView();
  if (shell::SFXManager::Instance) shell::SFXManager::Instance->ActivateMusicBtn(false);
  if (HostJoinRoomManager::instance) HostJoinRoomManager::instance->HideAllHostingScreens();
}

void LobbyManager2::OnCreateRoomFailed(int code, const std::string& message) {
  Log::Warning("the room could not be created ({}): {}", code, message);
  StartRoutine(ShowRoomFailureMsgs(code, message));
}

void LobbyManager2::OnJoinRoomFailed(int code, const std::string& message) {
  Log::Warning("the room could not be joined ({}): {}", code, message);
  StartRoutine(ShowRoomFailureMsgs(code, message));
}

void LobbyManager2::OnLeftRoom() {
  Log::Info("left the room");
  // A room can be left by several routes, and stopping the timer here covers those that do not
  // stop it themselves, such as LeaveRoomToJoinNew.
  if (match::ClientManager::Instance) match::ClientManager::Instance->StopTimerOnClient();
}

void LobbyManager2::OnPlayerEntered(const RoomPlayer& player) {
  Log::Info("{} entered the room", player.nickname);
  // Updates the list at once instead of leaving it to the next periodic master check, up to 2 s
  // away.
  UpdateListOfPlayers();
  // Only the master device may close the room, so it checks too as each player comes in.
  if (RoomClient* client = Client(); client && client->IsMasterClient()) CheckIsRoomFullAfterJoining();
}

void LobbyManager2::OnPlayerLeft(const RoomPlayer& player) { Log::Info("{} left the room", player.nickname); }

void LobbyManager2::OnMasterSwitched(const RoomPlayer& newMaster) {
  Log::Info("the room's master device is now {}'s", newMaster.nickname);
}

void LobbyManager2::OnJoinedLobby() {
  Log::Info("joined the lobby");
  // What the lobby says from now on is the whole truth; rooms heard of before may be long gone.
  cachedRoomList.clear();
  currentRoomsList.clear();
  // HostRoutine waits for this flag before it hands over a new room, so clearing it here holds the
  // request back until this lobby's own list has come.
  roomListHeard = false;
}

void LobbyManager2::OnLobbyStatistics(const std::vector<LobbyInfo>& lobbies) {
  for (const auto& lobby : lobbies)
    Log::Info("lobby \"{}\": {} rooms, {} players", lobby.name, lobby.roomCount, lobby.playerCount);
}

}  // namespace flickwell::lobby
