/*
 * Builds the race's scenes and joins the race to the start scene. The menu hands each press by
 * name to legacy::Main, and the board for one device takes its kind of race and number of players
 * from legacy::Main::chosen. For a room, WireRaceToStartScene builds a second board, hidden, and
 * turns the lobby's start and create buttons over to StartRace and HostRaceRoom. Both boards need
 * the text lookup and the pin templates set up first. Whether a device uses this wiring is a flag
 * of its own, set by UseRaceWiring.
 */
#include "scenes/race_scenes.h"

#include "legacy/game.h"
#include "legacy/main_menu.h"
#include "legacy/manager.h"
#include "legacy/race_client.h"
#include "legacy/race_rules.h"
#include "legacy/race_texts.h"
#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/room_names.h"
#include "match/client_manager.h"
#include "match/match_partners.h"
#include "match/server_manager.h"
#include "platform/rooms.h"
#include "platform/ui/canvas.h"
#include "scenes/race_board.h"
#include "scenes/rotate_prompt.h"
#include "scenes/start_scene.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"
#include "shell/rx_msg.h"
#include "shell/sfx_manager.h"

namespace flickwell::scenes {

namespace {
using namespace ui;

// Both bounds are included. They check the limit typed for a room and clamp the number that the
// menu hands to the board.
constexpr int kFewestRacers = 2, kMostRacers = 4;
constexpr int kChatOverRace = 13;  // the chats' row over the board, and under the question with its answers
constexpr int kQuizOverRace = 14;

// Get() reaches the flag of the device that is current, so one device's choice leaves the others
// alone.
const DeviceLocal<bool> raceWiring;

// Declared ahead because BuildAloneBoard calls it before its body. The unnamed namespace further
// down is the same one, so both name one function.
void OfferBuiltInTexts(const Texts& texts);

// Closed and hidden, as for a match; then the master shows the race board on every device.
void StartRace() {
  auto* lobby = lobby::LobbyManager2::Instance.Get();
  RoomLink* link = RoomLink::Of(Device::Current());
  // Without a lobby, a link or a joined room the press changes nothing here and no message goes
  // out.
  if (!lobby || !link || !link->Client().InRoom()) return;
  link->Client().SetRoomProperties({}, false, false);
  // The relay is optional: without one the race is still announced.
  if (auto* relay = match::ClientManager::Instance.Get()) relay->m_IsGameStarted = true;
  // The device is still in the room after this, so a second press would pass the checks above and
  // publish the message again.
  for (auto& button : lobby->startGameBtn)
    if (button) button->SetInteractable(false);
  shell::MessageBus::Publish(shell::RXMsg::Create<shell::MSG_ID::CC_LOAD_LUDO_GAME>(nullptr));
}

void HostRaceRoom() {
  auto* screens = lobby::HostJoinRoomManager::instance.Get();
  if (!screens) return;
  // A form without the field counts as one left blank, which the check below lets through.
  const Text typed = screens->roomMaxPlayersInputfield ? screens->roomMaxPlayersInputfield->GetText() : Text();
  const std::optional<int> limit = lobby::ReadPlayersLimit(typed);
  // A blank field goes on to HostRoom, which deals with it. Otherwise a number from 2 to 4 must
  // have been read: a limit of 4 hosts the room, while 5, or a text that gives no number, brings
  // up the notice instead.
  if (typed.empty() || (limit && *limit >= kFewestRacers && *limit <= kMostRacers)) {
    screens->HostRoom();
    return;
  }
  if (ui::Label* notice = screens->roomJoinFailureText.Get()) {
    notice->SetText(legacy::RaceText("raceRoomLimitTxt"));
    notice->GetNode().Show();
  }
}

// The race menu: against the computer or together at this device, for 2 to 4, and the sound.
void BuildRaceMenu(Device& device) {
  // Static, so the list outlives this call, unlike `texts`, and the next build of the scene gets
  // the same one.
  static std::vector<shell::UITextField> slots;
  Texts texts = Texts::ForLaterScene(slots);
  Node& screen = Screen(device, "LudoMainCanvas", texts);
  auto& menu = screen.Add<legacy::Main>();
  Node& column = Child(screen, "Column", Box::Column(390 - 2 * theme::kMargin));
  TextLine(column, texts, "raceMenuTitleTxt",
           {.size = theme::kTitleSize,
            .color = theme::kOnNight,
            .style = FontStyle::Bold,
            .align = HorizontalAlignment::Centre})
      .GetNode()
      .SetBox(Box::TopBand(120, 60));
  // The handlers hold this Ref and test it at each press, so a press that comes after the menu has
  // gone does nothing.
  Ref<legacy::Main> live = menu.Self<legacy::Main>();
  // The name goes to Main::Button exactly as written. "Retur" and "SoundOf" are therefore keys,
  // not wording to correct; the words on the buttons come from the text slots.
  auto press = [live](const std::string& name) {
    return [live, name] {
      if (live) live->Button(name);
    };
  };
  // All these bands measure from the top of the same area, since the panels fill the column; that
  // is why buttons in different panels can share one scale of y.
  auto place = [](Node& node, float y) { node.SetBox(Box::TopBand(y, theme::kTouch + 8)); };

  Node& modes = Child(column, "Modes", RectBox::Fill());
  Node& computer = Child(modes, "Panel2", RectBox::Fill());
  Button& vsPc = PrimaryButton(computer, texts, "vsComputerTxt");
  place(vsPc.GetNode(), 260);
  vsPc.GetNode().name = "VS Pc";
  vsPc.onClick.Add(press("VS Pc"));
  Node& people = Child(modes, "Panel3", RectBox::Fill());
  Button& vsPer = SecondaryButton(people, texts, "vsPlayersTxt");
  place(vsPer.GetNode(), 330);
  vsPer.GetNode().name = "VS Per";
  vsPer.onClick.Add(press("VS Per"));

  Node& count = Child(column, "Panel1", RectBox::Fill());
  TextLine(count, texts, "playersCountTxt",
           {.size = theme::kHeadingSize, .color = theme::kOnNight, .align = HorizontalAlignment::Centre})
      .GetNode()
      .SetBox(Box::TopBand(420, 30));
  auto& number = PlainLabel(count, "Count",
                            {.size = theme::kTitleSize,
                             .color = theme::kAction,
                             .style = FontStyle::Bold,
                             .align = HorizontalAlignment::Centre});
  // The number is 80 wide about the middle and the buttons beside it are 56 wide, centred 90 to
  // either side, which leaves 90 - 28 - 40 = 22 between them.
  number.GetNode().SetBox(Box::At(Box::kTop, {80, 56}, {0, 460}));
  Button& less = IconButton(count, "-", "art/race/minus", {56, 56});
  less.GetNode().SetBox(Box::At(Box::kTop, {56, 56}, {-90, 460}));
  less.onClick.Add(press("-"));
  Button& more = IconButton(count, "+", "art/race/plus", {56, 56});
  more.GetNode().SetBox(Box::At(Box::kTop, {56, 56}, {90, 460}));
  more.onClick.Add(press("+"));
  Button& play = PrimaryButton(count, texts, "playTxt");
  place(play.GetNode(), 560);
  play.onClick.Add(press("Play"));
  Button& back = SecondaryButton(count, texts, "backTxt");
  place(back.GetNode(), 630);
  back.onClick.Add(press("Retur"));
  // The count panel stays out of sight at first, which leaves the two kinds of race to choose
  // from.
  count.Hide();

  Node& soundOn = Child(column, "PanelOn", Box::BottomBand(40, theme::kTouch));
  Button& mute = SecondaryButton(soundOn, texts, "soundOnTxt");
  mute.GetNode().SetBox(RectBox::Fill());
  mute.onClick.Add(press("SoundOn"));
  Node& soundOff = Child(column, "PanelOf", Box::BottomBand(40, theme::kTouch));
  Button& unmute = SecondaryButton(soundOff, texts, "soundOffTxt");
  unmute.GetNode().SetBox(RectBox::Fill());
  unmute.onClick.Add(press("SoundOf"));
  // It takes the same band as "PanelOn", so only one of the two may show at a time.
  soundOff.Hide();

  // What Play takes to the board: the kind of race and how many.
  const LabelOptions chosen{.size = theme::kBodySize,
                            .color = theme::kOnNightSoft,
                            .style = FontStyle::Bold,
                            .align = HorizontalAlignment::Right};
  auto& mode = PlainLabel(count, "Mode", chosen);
  // This label ends 4 left of the middle and the next begins 4 right of it, so the two read as one
  // line with a gap of 8.
  mode.GetNode().SetBox({.anchorMin = Box::kTop,
                         .anchorMax = Box::kTop,
                         .pivot = Box::kTopRight,
                         .position = {-4, 520},
                         .size = {120, 24}});
  LabelOptions after = chosen;
  after.align = HorizontalAlignment::Left;
  auto& players = PlainLabel(count, "Players", after);
  players.GetNode().SetBox({.anchorMin = Box::kTop,
                            .anchorMax = Box::kTop,
                            .pivot = Box::kTopLeft,
                            .position = {4, 520},
                            .size = {120, 24}});

  // Back to the start the one way there is, from the race's board as from here.
  Button& leave = SecondaryButton(column, texts, "backTxt");
  leave.GetNode().SetBox(Box::At(Box::kTopLeft, {92, theme::kTouch}, {0, 20}));
  leave.onClick.Add([live] {
    if (live) live->BackToStart();
  });

  menu.Panel1 = count.Self();
  menu.Panel2 = computer.Self();
  menu.Panel3 = people.Self();
  menu.PanelOn = soundOn.Self();
  menu.PanelOf = soundOff.Self();
  menu.num = number.Self<Label>();
  menu.V1 = mode.Self<Label>();
  menu.v2 = players.Self<Label>();
  BuildRotatePrompt(device, texts);
  // Comes last so that the slots registered on the way, the rotate prompt's among them, are all
  // there to be filled.
  texts.Apply();
}

// The board of the menu's choice, at this one device.
void BuildAloneBoard(Device& device) {
  static std::vector<shell::UITextField> slots;
  Texts texts = Texts::ForLaterScene(slots);
  // The lookup and the templates come before the board: the loop below asks for texts and
  // instantiates the pin groups.
  OfferBuiltInTexts(texts);
  RegisterRacePinTemplates(device);
  RaceBoard race = BuildRaceBoard(device, texts, true);
  const std::vector<std::string> chosen = legacy::Main::chosen.Get();
  // Anything but "VSPc" in first place, or no choice at all, gives a board for people.
  const bool computer = !chosen.empty() && chosen[0] == "VSPc";
  // A missing number gives 2. A text that is no number reads as 0 and is raised to 2, and "9" is
  // lowered to 4.
  const int players = chosen.size() > 1 ? std::clamp(std::atoi(chosen[1].c_str()), kFewestRacers, kMostRacers) : 2;
  race.manager->againstComputer = computer;
  race.manager->totalNumofPlayers = players;
  // Written from the checked values and not copied from `chosen`, so the labels below show the
  // number that is really played.
  race.manager->listplayer = {computer ? "VSPc" : "VSPer", std::to_string(players)};
  race.mode->SetText(ToText(race.manager->listplayer[0]));
  race.count->SetText(ToText(race.manager->listplayer[1]));
  Node* holder = race.canvas->FindChild("Board_Holder");
  // The id names the template and the text, as in "Pins_Player1" and "raceColour1Txt", while the
  // game's arrays go by colour. ColourOfPlayer leads from one to the other, so don't index with
  // the id.
  for (int id : legacy::RacePlayerIds(players)) {
    const int colour = legacy::ColourOfPlayer(id);
    Node* group = device.Instantiate("Pins_Player" + std::to_string(id), holder);
    // Without a template the colour gets no pins, no mark and no name.
    if (!group) continue;
    // Stops at the group's last child if it has fewer pins than a colour takes; the places left
    // over are not touched.
    for (int pin = 0; pin < legacy::kPinsPerColour && pin < static_cast<int>(group->Children().size()); ++pin)
      race.game->p[colour][pin] = group->Children()[pin]->Self();
    race.game->pinAddedUnderChild[colour] = true;
    if (auto* name = race.game->playernamesTextbox[colour].Get())
      name->SetText(legacy::RaceText("raceColour" + std::to_string(id) + "Txt"));
  }
  // Must follow the loop, which marks the colours that have received their pins.
  race.game->HideAbsentColours();
  BuildRotatePrompt(device, texts);
  texts.Apply();
}

// A loading screen that hands over to the main game on its first physics step.
void BuildLoadingScene(Device& device) {
  static std::vector<shell::UITextField> slots;
  Texts texts = Texts::ForLaterScene(slots);
  Node& screen = Screen(device, "CorvaneCanvas", texts);
  auto& loading = screen.Add<legacy::Loading>();
  auto& line = TextLine(screen, texts, "loadingTxt",
                        {.size = theme::kHeadingSize, .color = theme::kOnNight, .align = HorizontalAlignment::Centre});
  line.GetNode().SetBox(RectBox::Centred({300, 40}));
  // The button is on the screen's own node and not on a child, so a tap need not hit the line of
  // text.
  Button& touch = screen.Add<Button>();
  Ref<legacy::Loading> live = loading.Self<legacy::Loading>();
  touch.onClick.Add([live] {
    if (live) live->Touched();
  });
  device.CreateNode("ReloadMainScene").Add<legacy::ReloadMainScene>();
  texts.Apply();
}
}  // namespace

void UseRaceWiring(Device& device) {
  // A device that is already current is set directly; any other is made current through Run, as
  // the flag is found by the current device.
  if (Device::CurrentOrNull() == &device)
    raceWiring.Get() = true;
  else
    device.Run([] { raceWiring.Get() = true; });
}

// Answers for the device that is current at the call.
bool RaceWiring() { return raceWiring.Get(); }

namespace {
// The rooms' music switch would stand on the board's rules pill and over its panels: the board puts it away
// as it shows.
struct PutsAwayRoomMusic : Component {
  void Shown() override {
    // Looked up at each showing, as the manager may not be there when the board is built.
    if (auto* sound = shell::SFXManager::Instance.Get()) sound->ActivateMusicBtn(false);
  }
};

// The race's texts by identifier, from the table that the start scene brought along, as the match scene
// has them.
void OfferBuiltInTexts(const Texts&) {
  // Nothing of the passed Texts is captured: each call asks Texts::Current afresh, so the function
  // may outlive the caller's Texts.
  match::MatchPartners::Current().uiText = [](const std::string& identifier) { return Texts::Current(identifier); };
}
}  // namespace

void RegisterRaceScenes(Device& device) {
  device.RegisterScene("LudoMainScene", BuildRaceMenu);
  device.RegisterScene("LudoGameScene", BuildAloneBoard);
  device.RegisterScene("Corvane", BuildLoadingScene);
  // The main game's name leads to the start scene's builder, so loading it builds the start scene
  // again.
  device.RegisterScene("Trundlepath_MainGame", BuildStartScene);
}

// Needs the lobby, the room form and the registration screen to be built already, since it finds
// their parts by type and node name and passes over what it doesn't find.
void WireRaceToStartScene(Device& device, Texts& texts) {
  OfferBuiltInTexts(texts);
  RegisterRacePinTemplates(device);
  RaceBoard race = BuildRaceBoard(device, texts, false);
  race.canvas->Hide();
  // A relay kept from an earlier load is the one that stays; the start scene's new copy removes itself.
  auto* relay = match::ClientManager::Instance ? match::ClientManager::Instance.Get()
                                               : device.FindComponent<match::ClientManager>(true);
  auto* server = match::ServerManager::Instance ? match::ServerManager::Instance.Get()
                                                : device.FindComponent<match::ServerManager>(true);
  Node* clientNode = relay ? &relay->GetNode() : nullptr;
  Node* serverNode = server ? &server->GetNode() : nullptr;
  if (clientNode) {
    // A relay kept from an earlier load may carry its client already. That one is used again and
    // pointed at the new board.
    auto* client = clientNode->Get<legacy::RaceClient>();
    if (!client) client = &clientNode->Add<legacy::RaceClient>();
    client->V1 = race.mode->Self<Label>();
    client->v2 = race.count->Self<Label>();
    client->ludoGameHolder = race.canvas->Self();
    client->ludoGameCanvas = race.canvas->Self();
    // Emptied because a client used again could still refer to the game and pins of the board
    // before.
    client->gameScriptRef = {};
    client->playerPinsObj = {};
  }
  if (serverNode && !serverNode->Get<legacy::RaceServer>()) serverNode->Add<legacy::RaceServer>();
  // The question is asked over the board, and over the chats' row at the foot of the screen, which would
  // stand on the last answer.
  for (Node* root : device.Roots()) {
    auto* canvas = root->Get<ui::Canvas>();
    if (canvas && root->name == "QuizCanvas") canvas->sortOrder = kQuizOverRace;
    if (canvas && root->name == "ChatManager") canvas->sortOrder = kChatOverRace;
  }
  race.canvas->Add<PutsAwayRoomMusic>();

  if (auto* lobby = device.FindComponent<lobby::LobbyManager2>(true)) {
    for (auto& button : lobby->startGameBtn) {
      if (!button) continue;
      // Drops the handlers added so far, so that the press starts a race and nothing else.
      button->onClick.Clear();
      // Empty when there is no relay; the press then goes straight to StartRace.
      Ref<Node> prompt = relay ? relay->askStartGameGO : Ref<Node>();
      button->onClick.Add([prompt] {
        if (prompt) prompt->Hide();
        StartRace();
      });
    }
  }
  for (ui::Button* create : device.FindComponents<ui::Button>(true))
    if (create->GetNode().name == "createRoomTxt") {
      // The press must pass the check of 2 to 4 in HostRaceRoom before it reaches HostRoom.
      create->onClick.Clear();
      create->onClick.Add(HostRaceRoom);
    }
  // The room form says how many a race takes.
  for (ui::Label* hint : device.FindComponents<ui::Label>(true))
    if (hint->GetNode().name == "playersCountHintTxt") texts.Register("raceRoomLimitTxt", *hint);
  // The race menu, from the registration screen.
  Node* registration = nullptr;
  // A canvas from the scene before may still be among the roots while it is being destroyed; a
  // button put on it would go with it.
  for (Node* root : device.Roots())
    if (root->name == "RegistrationCanvas" && !root->IsDestroying()) registration = root;
  if (registration) {
    Button& open = SecondaryButton(*registration, texts, "raceMenuOpenTxt");
    open.GetNode().SetBox(Box::At(Box::kBottomRight, {190, theme::kTouch}, {-14, -14}));
    open.onClick.Add([] { Device::Current().LoadScene("LudoMainScene"); });
  }
}

}  // namespace flickwell::scenes
