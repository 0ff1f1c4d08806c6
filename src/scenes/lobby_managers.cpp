/*
 * Builds the lobby's screens and managers and connects them. BuildLobby makes the screens first,
 * then the network relay, then the managers, and the Wire functions hand each manager references
 * to the nodes it works on. In the other direction, buttons call manager operations through Bind,
 * which looks the manager up at the moment of the press. That late lookup is what lets a button be
 * wired before its manager exists, as the registration form's consent link is. The registration
 * screen is built elsewhere and must be complete when it is passed in.
 */
#include "scenes/lobby_managers.h"

#include "lobby/game_timer.h"
#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/multiplayer_settings.h"
#include "lobby/room_session.h"
#include "match/client_manager.h"
#include "match/server_manager.h"
#include "platform/net_view.h"
#include "scenes/consent_screen.h"
#include "scenes/host_join_screen.h"
#include "scenes/lobby_popups.h"
#include "scenes/registration_screen.h"
#include "scenes/room_list_screen.h"
#include "scenes/waiting_room_screen.h"

namespace flickwell::scenes {

using lobby::GDRPScreenCtrl;
using lobby::HostJoinRoomManager;
using lobby::LobbyManager2;
using match::ClientManager;

namespace {
// A control that calls a manager's operation: it reaches the live instance when pressed, so a
// manager that has gone leaves the control doing nothing.
template <class Manager, class Call>
void Bind(ui::Button* button, const LiveInstance<Manager>& instance, Call call) {
  // A screen may leave a button out, and then nothing is bound. The Wire functions read most other
  // parts without such a check, so those must be set.
  if (!button) return;
  // The holder is captured by reference and must outlive the button, so pass a manager's static
  // instance and not a local LiveInstance. A local reference to the static one, such as live in
  // WireHostJoin, is fine, since the capture refers to the static object itself.
  button->onClick.Add([&instance, call] {
    if (Manager* manager = instance.Get()) call(*manager);
  });
}

NetworkView& View(Node& node, int viewId) {
  auto& view = node.Add<NetworkView>();
  view.viewId = viewId;
  return view;
}

struct Relay {
  ClientManager* client;
  match::ServerManager* server;
};

// Creates the client and server managers and gives each the other's network view. Both views must
// exist before the two links are set, which is why client.serverNetView comes last. The waiting
// room and the popups have to be built already, as the countdown label and the time-up prompt are
// taken from them.
Relay BuildRelay(Device& device, const WaitingRoomScreen& waiting, const LobbyPopups& popups) {
  Node& clientNode = device.CreateNode("ClientManager");
  auto& client = clientNode.Add<ClientManager>();
  auto& timer = clientNode.Add<lobby::GameTimer>();
  timer.timerText = waiting.countdown->Self<ui::Label>();
  NetworkView& clientView = View(clientNode, kClientRelayViewId);
  // The buttons on this prompt are wired in WirePopups and answer to the same ClientManager.
  client.askStartGameGO = popups.timeUp->Self();

  Node& serverNode = device.CreateNode("ManagerServer");
  auto& server = serverNode.Add<match::ServerManager>();
  NetworkView& serverView = View(serverNode, kServerRelayViewId);
  server.clientNetView = clientView.Self<NetworkView>();
  client.serverNetView = serverView.Self<NetworkView>();

  Node& session = device.CreateNode("RoomController");
  session.Add<lobby::RoomSession>();
  View(session, kRoomSessionViewId);
  device.CreateNode("MultiplayerSettings").Add<lobby::MultiplayerSettings>();
  return {&client, &server};
}

// Runs before GDRPScreenCtrl is created, so its handlers may only reach that controller when they
// fire, not while wiring.
void WireRegistration(LobbyManager2& lobby, const RegistrationScreen& registration) {
  lobby.regInputFieldHolder = registration.form->Self();
  lobby.gdprHolder = registration.consent->GetNode().Self();
  lobby.invalidTxt = registration.invalidEmail->Self();
  lobby.playerNameInput = registration.nameField->Self<ui::InputField>();
  lobby.emailInput = registration.emailField->Self<ui::InputField>();
  lobby.divisionInput = registration.divisionField->Self<ui::InputField>();
  lobby.createRoomBtn = registration.continueButton->Self<ui::Button>();
  lobby.consentToggle = registration.consent->Self<ui::Toggle>();
  Bind(registration.continueButton, LobbyManager2::Instance,
       [](LobbyManager2& m) { m.ShowHostOrJoinScreenBtnClick(); });
  // Bind takes only buttons, so the toggle repeats its check for a live instance by hand. The new
  // value is ignored here; the controller is only told that the mark changed.
  registration.consent->onValueChanged.Add([](bool) {
    if (GDRPScreenCtrl::Instance) GDRPScreenCtrl::Instance->SelectGDRPCheckMark();
  });
  Bind(registration.consentLinkButton, GDRPScreenCtrl::Instance, [](GDRPScreenCtrl& c) { c.OpenTermsOfUseScreen(); });
}

// Gives the lobby manager the popups it shows and binds their answers. Popups that only need
// closing hide themselves without a manager.
void WirePopups(LobbyManager2& lobby, const LobbyPopups& popups) {
  lobby.registrationDataFillPopup = popups.savedForm->Self();
  lobby.disconnectedPopup = popups.disconnected->Self();
  lobby.reconnectBtnGO = popups.reconnect->GetNode().Self();
  lobby.noInternetPanel = popups.noInternet->Self();
  lobby.roomConnectionLostPopup = popups.roomConnectionLost->Self();
  lobby.roomErrorMsgTextbox = popups.roomFailureText->Self<ui::Label>();
  lobby.roomErrorPopup = popups.roomFailure->Self();
  lobby.dataMissingAlertText = popups.dataMissing->Self();
  // Both answers go to one operation, with true for yes and false for no.
  Bind(popups.savedFormYes, LobbyManager2::Instance,
       [](LobbyManager2& m) { m.UserRegistrationDataSelectionBtnClick(true); });
  Bind(popups.savedFormNo, LobbyManager2::Instance,
       [](LobbyManager2& m) { m.UserRegistrationDataSelectionBtnClick(false); });
  Bind(popups.reconnect, LobbyManager2::Instance, [](LobbyManager2& m) { m.ConnectToMasterServer(); });
  Bind(popups.noInternetOk, LobbyManager2::Instance,
       [](LobbyManager2& m) { m.ShowHideInternetConnectionCanvas(false); });
  // The handler keeps a Ref and tests it before use, so a press does nothing once the popup's node
  // has gone. Capturing the popups struct by reference would leave the handler with a dangling
  // reference after BuildLobby returns.
  Ref<Node> roomLost = popups.roomConnectionLost->Self();
  popups.roomConnectionLostOk->onClick.Add([roomLost] {
    if (roomLost) roomLost->Hide();
  });
  Ref<Node> failure = popups.roomFailure->Self();
  popups.roomFailureOk->onClick.Add([failure] {
    if (failure) failure->Hide();
  });
  // The prompt's start is one of the start buttons, so it too waits for a second player.
  lobby.startGameBtn.push_back(popups.startNow->Self<ui::Button>());
  // The number tells the two answers apart: 0 starts now, 1 waits longer.
  Bind(popups.startNow, ClientManager::Instance, [](ClientManager& c) { c.WaitMoreOnContinue(0); });
  Bind(popups.waitLonger, ClientManager::Instance, [](ClientManager& c) { c.WaitMoreOnContinue(1); });
}

// Appends to the same startGameBtn list as WirePopups, so the list ends up with the prompt's
// button first and this screen's second. Wiring one lobby manager twice would enter both buttons
// twice.
void WireWaitingRoom(LobbyManager2& lobby, const WaitingRoomScreen& waiting) {
  lobby.playersListScreen = waiting.root->Self();
  lobby.nameBlockTemplate = kPlayerNameTemplate;
  lobby.playerNamesGridObj = waiting.players->Self<ui::GridLayout>();
  lobby.startGameBtn.push_back(waiting.start->Self<ui::Button>());
  Bind(waiting.start, LobbyManager2::Instance, [](LobbyManager2& m) { m.StartGamePlay(); });
  // Leaving and going back are the same act here: both leave the room and the lobby and return to
  // registration.
  for (ui::Button* leave : {waiting.leave, waiting.back})
    Bind(leave, LobbyManager2::Instance, [](LobbyManager2& m) { m.LeaveRoomAndLobby_RedirectToRegistration(); });
}

// Covers two screens with one manager: the host and join pages, and the list of rooms. Room
// creation reads the name and the player limit from the fields handed over here.
void WireHostJoin(HostJoinRoomManager& screens, const HostJoinScreen& hostJoin, const RoomListScreen& rooms) {
  screens.hostOrJoinRoomCanvas = hostJoin.canvas->Self();
  screens.mainHostJoinScreen = hostJoin.main->Self();
  screens.hostRoomNameInputScreen = hostJoin.hostForm->Self();
  screens.waitingScreen = hostJoin.waiting->Self();
  screens.waitForRoomText = hostJoin.waitingText->Self<ui::Label>();
  screens.roomCreateInputfield = hostJoin.roomName->Self<ui::InputField>();
  screens.roomMaxPlayersInputfield = hostJoin.playersLimit->Self<ui::InputField>();
  screens.roomJoinFailureText = hostJoin.formNotice->Self<ui::Label>();
  screens.availableRoomsListScreen = rooms.root->Self();
  screens.roomInfoRowTemplate = kRoomRowTemplate;
  screens.roomsContentGridObj = rooms.rows->Self();
  screens.noRoomsNotice = rooms.noRooms->Self();
  screens.roomListFailureText = rooms.notice->Self<ui::Label>();
  const auto& live = HostJoinRoomManager::instance;
  Bind(hostJoin.hostButton, live, [](HostJoinRoomManager& s) { s.ShowHostRoomNameInputScreen(); });
  Bind(hostJoin.joinButton, live, [](HostJoinRoomManager& s) { s.ShowAvailableRoomsScreen(); });
  // These three drop the whole attempt and return to registration, whereas the back buttons of the
  // room form and the room list only hide their own screen.
  for (ui::Button* back : {hostJoin.mainBack, hostJoin.waitingBack, hostJoin.waitingCancel})
    Bind(back, live, [](HostJoinRoomManager& s) { s.SkipRoomJoinAndCreation_BackToRegistration(); });
  Bind(hostJoin.hostFormBack, live, [](HostJoinRoomManager& s) { s.HideHostRoomNameInputScreen(); });
  Bind(hostJoin.createButton, live, [](HostJoinRoomManager& s) { s.HostRoom(); });
  Bind(rooms.back, live, [](HostJoinRoomManager& s) { s.HideAvailableRoomsScreen(); });
  // Refreshing runs the same operation as the join button, so a change to ShowAvailableRoomsScreen
  // affects both.
  Bind(rooms.refresh, live, [](HostJoinRoomManager& s) { s.ShowAvailableRoomsScreen(); });
}

// The terms and the privacy policy are two pages under one controller, and each has a button that
// leads to the other.
void WireConsent(GDRPScreenCtrl& consent, const ConsentScreen& screen) {
  consent.GDPRCanvas = screen.canvas->Self();
  consent.termsOfUseTextViewGO = screen.terms->Self();
  consent.privacyPolicyTextViewGO = screen.privacy->Self();
  consent.termsAndConditionsText = screen.termsText->Self<ui::Label>();
  consent.privacyPolicyText = screen.privacyText->Self<ui::Label>();
  const auto& live = GDRPScreenCtrl::Instance;
  Bind(screen.termsBack, live, [](GDRPScreenCtrl& c) { c.CloseTermsOfUseScreen(); });
  Bind(screen.privacyBack, live, [](GDRPScreenCtrl& c) { c.ClosePrivacyPolicyScreen(); });
  // The open page is closed before the other is opened, so the two are not asked to show together.
  Bind(screen.toPrivacy, live, [](GDRPScreenCtrl& c) {
    c.CloseTermsOfUseScreen();
    c.OpenPrivacyPolicyScreen();
  });
  Bind(screen.toTerms, live, [](GDRPScreenCtrl& c) {
    c.ClosePrivacyPolicyScreen();
    c.OpenTermsOfUseScreen();
  });
}
}  // namespace

// The order matters: the room list and the waiting room need the host and join canvas, and the
// relay needs the waiting room and the popups. Returns the background images of the seven full
// pages; popups are not among them.
std::vector<Ref<ui::Image>> BuildLobby(Device& device, Texts& texts, const RegistrationScreen& registration) {
  HostJoinScreen hostJoin = BuildHostJoinScreen(device, texts);
  RoomListScreen rooms = BuildRoomListScreen(*hostJoin.canvas, texts);
  WaitingRoomScreen waiting = BuildWaitingRoomScreen(*hostJoin.canvas, texts);
  ConsentScreen consentScreen = BuildConsentScreen(device, texts);
  LobbyPopups popups = BuildLobbyPopups(device, texts);
  BuildRelay(device, waiting, popups);

  Node& lobbyNode = device.CreateNode("LobbyManager");
  auto& lobby = lobbyNode.Add<LobbyManager2>();
  // The registration screen's parts are handed over before the consent controller below exists,
  // which works because its handlers look it up later.
  WireRegistration(lobby, registration);
  WirePopups(lobby, popups);
  WireWaitingRoom(lobby, waiting);
  WireHostJoin(device.CreateNode("HostJoinRoomManager").Add<HostJoinRoomManager>(), hostJoin, rooms);
  WireConsent(device.CreateNode("GDRPScreenCtrl").Add<GDRPScreenCtrl>(), consentScreen);

  std::vector<Ref<ui::Image>> backgrounds;
  // MakeLobbyPage puts the background image on a page's root, so the lookup is on the root itself.
  // A page without an image there is skipped, so the result can be shorter than this list.
  for (Node* page : {hostJoin.main, hostJoin.hostForm, hostJoin.waiting, rooms.root, waiting.root, consentScreen.terms,
                     consentScreen.privacy})
    if (auto* image = page->Get<ui::Image>()) backgrounds.push_back(image->Self<ui::Image>());
  return backgrounds;
}

}  // namespace flickwell::scenes
