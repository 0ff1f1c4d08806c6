/*
 * Assembles the match scene and connects its parts: the room first, then the camera, board and
 * screen, then the managers that take references to them. Button clicks reach the managers through
 * Bind, while chat and voice go through the room held by MatchPartners. The game manager comes
 * near the end because its fields need the board, the screen and the notices. Texts, right-to-left
 * fixers and the world painter come last, once the widgets they work on exist.
 */
#include "scenes/match_scene.h"

#include "content/internal_ads_ctrl.h"
#include "lobby/chat_manager.h"
#include "lobby/voice_chat_manager.h"
#include "match/camera_adjust.h"
#include "match/finish_keeper.h"
#include "match/game_manager.h"
#include "match/match_partners.h"
#include "match/notification_handler.h"
#include "match/player_turn_timer.h"
#include "match/turn_manager.h"
#include "match/ui_manager.h"
#include "platform/body.h"
#include "platform/resources.h"
#include "platform/ui/interface.h"
#include "platform/world.h"
#include "scenes/match_board.h"
#include "scenes/match_room_wiring.h"
#include "scenes/match_screen.h"
#include "scenes/right_to_left.h"
#include "scenes/rotate_prompt.h"
#include "scenes/texts.h"
#include "scenes/tutorial_panel.h"
#include "shell/native_share.h"
#include "shell/tutorial_mngr.h"

namespace flickwell::scenes {

namespace {
// The controller's object sits under this point, so that its two local places put the board one
// unit below the middle of each player's view.
constexpr Vec2 kControllerParent{960, 832.5f};
constexpr float kViewHalfWidth = 7;  // units: the board and a little of the table around it

// Passes over a null button, so a screen that lacks one needs no check at the call. The handler is
// added to the button's list and does not replace others.
void Bind(ui::Button* button, std::function<void()> call) {
  if (button) button->onClick.Add(std::move(call));
}
}  // namespace

void BuildMatchScene(Device& device) {
  // Static because the list has to outlive this function; each later build of the scene gets the
  // same one.
  static std::vector<shell::UITextField> alone;
  Texts texts = Texts::ForLaterScene(alone);
  WireMatchToRoom(device);
  // Asks Texts::Current at each call and captures nothing: the local texts object is gone when the
  // match later wants a wording.
  match::MatchPartners::Current().uiText = [](const std::string& identifier) { return Texts::Current(identifier); };
  // These managers come from elsewhere and may be absent, so each is looked up and tested when the
  // panels are closed, not when the scene is built.
  match::MatchPartners::Current().closePanels = [] {
    if (lobby::ChatManager::Instance) lobby::ChatManager::Instance->closeChatBtn();
    if (lobby::VoiceChatManager::Instance) {
      lobby::VoiceChatManager::Instance->CloseChat("voice");
      lobby::VoiceChatManager::Instance->CloseChat("text");
    }
    if (shell::TutorialMngr::Instance) shell::TutorialMngr::Instance->CloseAllTutorials();
    if (content::InternalAdsCtrl::Instance) content::InternalAdsCtrl::Instance->DeactivateAdElenemts();
  };

  Node& holder = device.CreateNode("BoardHolder");
  holder.localPosition = kControllerParent;
  Node& controller = device.CreateNode("GameManager", &holder);
  // Added to the holder's place this gives (0, 1): 960 - 960 and 832.5 - 831.5. The camera thus
  // looks one unit above the board's centre at the origin. Changing one of the two places alone
  // moves the view off the board.
  controller.localPosition = {-960, -831.5f};
  auto& camera = controller.Add<Camera>();
  camera.main = true;
  // A starting size of 14, which holds until CameraAdjust changes it.
  camera.orthographicSize = kViewHalfWidth * 2;
  auto& zoom = controller.Add<match::CameraAdjust>();  // the match screen zooms it to the room it leaves the board

  MatchBoard board = BuildMatchBoard(device, controller);
  RegisterPieceTemplates(device);
  // Has to come before the managers below, which read its widgets through plain pointers. It takes
  // the zoom, so the camera must exist by now.
  MatchScreen screen = BuildMatchScreen(device, texts, &zoom);

  Node& turns = device.CreateNode("TurnManager");
  auto& turnManager = turns.Add<match::TurnManager>();
  turnManager.turnStatusText = screen.turnLine->Self<ui::Label>();

  // The relay carries the turn clock when there is one; a board alone keeps its own.
  if (!match::PlayerTurnTimer::Instance) device.CreateNode("TurnClock").Add<match::PlayerTurnTimer>();

  auto& keeper = device.CreateNode("FinishKeeper").Add<match::FinishKeeper>();
  keeper.connectionLostPanel = screen.connectionLostPanel->Self();

  Node& notices = device.CreateNode("NotificationHandler");
  auto& handler = notices.Add<match::NotificationHandler>();
  handler.notifyFooterTxtBox = screen.notice->Self<ui::Label>();

  Node& uiNode = device.CreateNode("UIManager");
  auto& ui = uiNode.Add<match::UIManager>();
  ui.rulesTutorialHolder = screen.rulesPanel->Self();
  ui.gameOverUIObj = screen.endPanel->Self();
  ui.starSheetObj = screen.celebration->Self();
  ui.miniLeaderboardNamesHolder = screen.names->Self();
  ui.miniLeaderboardScoresHolder = screen.scores->Self();
  ui.gameQuitBtn = screen.playAgain->Self<ui::Button>();
  ui.shareBtn = screen.share->Self<ui::Button>();
  ui.winPosMedalSprite = {BuiltInResources::SpriteOf("art/match/medal_1"),
                          BuiltInResources::SpriteOf("art/match/medal_2"),
                          BuiltInResources::SpriteOf("art/match/medal_3")};
  // Three medal pictures but two places to show them, one for each player's row.
  ui.winMedalPosObj = {screen.medals[0]->Self(), screen.medals[1]->Self()};
  auto& share = uiNode.Add<shell::NativeShare>();
  share.shareNoticeText = screen.shareNotice->Self<ui::Label>();
  share.savedNotice = texts.BuiltIn("shareSavedTxt");  // when the table has none
  share.failedNotice = texts.BuiltIn("shareFailedTxt");
  Ref<shell::NativeShare> shareRef = share.Self<shell::NativeShare>();
  // The handlers hold a Ref and test it at the click, so a button pressed after its target is gone
  // does nothing.
  Bind(screen.share, [shareRef] {
    if (shareRef) shareRef->ShareScreenShotBtn();
  });
  Ref<match::UIManager> uiRef = ui.Self<match::UIManager>();
  Bind(screen.leave, [uiRef] {
    if (uiRef) uiRef->LeaveCurrentRoomGame();
  });
  // Leaving, playing again and confirming a lost connection all take the same way out,
  // LeaveCurrentRoomGame, so a change there affects all three buttons.
  Bind(screen.playAgain, [uiRef] {
    if (uiRef) uiRef->LeaveCurrentRoomGame();
  });
  Bind(screen.connectionLostOk, [uiRef] {
    if (uiRef) uiRef->LeaveCurrentRoomGame();
  });
  Bind(screen.rules, [uiRef] {
    if (uiRef) uiRef->ShowHideRules(true);
  });
  Bind(screen.rulesClose, [uiRef] {
    if (uiRef) uiRef->ShowHideRules(false);
  });
  BuildTutorialPanel(device, texts);
  BuildRotatePrompt(device, texts);
  Bind(screen.rulesTutorial, [uiRef] {
    // The rules close first, so that the tutorial does not open together with them.
    if (uiRef) uiRef->ShowHideRules(false);
    RequestGameTutorial();
  });
  // The room is fetched at the click, so the button reaches whichever room is set then, also for a
  // device that plays alone.
  Bind(screen.chat, [] { match::MatchPartners::Current().Room().OpenChat(); });
  Bind(screen.voice, [] { match::MatchPartners::Current().Room().OpenVoiceChat(); });

  auto& game = controller.Add<match::GameManager>();
  game.playInformation = screen.info;
  game.placeHolderParent = board.placeholders;
  game.notificationsHandler = handler.Self<match::NotificationHandler>();
  // Both fields refer to the same handler; replace them together, or notices would go to two
  // different places.
  game.notificationHandlerRef = game.notificationsHandler;
  game.timerImg_P1 = screen.timerOne->Self<ui::Image>();
  game.timerImg_P2 = screen.timerTwo->Self<ui::Image>();
  game.potColliderHolder = board.pockets;
  game.gameLeftImgList = {screen.leftMarkers[0]->Self(), screen.leftMarkers[1]->Self()};
  game.cameraNode = controller.Self();

  // The selected campaign's texts, in place of the built-in ones that the widgets began with.
  texts.Apply();
  // The controller of the start scene never sees this scene: it brings its own fixers.
  GiveRightToLeftFixers(*screen.root);
  // Without an interface on the device no world painter is installed, and the rest of the scene
  // stands as built.
  if (auto* interface = ui::Interface::Of(device)) InstallWorldPainter(device, *interface);
}

}  // namespace flickwell::scenes
