/*
 * Builds three lobby pages on one canvas and returns pointers to the parts that other code acts
 * on. MakeLobbyPage gives each page its background, title, back button and column, and a card in
 * that column takes the page's own controls. No button gets an action here: the result goes to
 * WireHostJoin in lobby_managers.cpp, which ties the buttons and fields to HostJoinRoomManager.
 * BuildLobby also puts the room list and the waiting room on this canvas, so it has to be built
 * before them.
 */
#include "scenes/host_join_screen.h"

#include "platform/resources.h"
#include "platform/ui/tween.h"
#include "scenes/lobby_frame.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
constexpr int kLobbySortOrder = 10;  // above the registration screen
constexpr const char* kDefaultPlayers = "2";
constexpr float kSpinnerSize = 72;
constexpr float kSpinSeconds = 1.1f;  // one turn

// The holder keeps a fixed height of 72 in the parent, and the ring turns about the middle of it.
// A full turn ends at the angle it began with, and linear easing keeps the speed even, so the
// repeat shows no jump.
void Spinner(Node& parent) {
  Node& holder = parent.GetDevice().CreateNode("Spinner", &parent);
  holder.SetSize({0, kSpinnerSize});
  auto& ring = Picture(holder, "Ring", "art/ui/ring", {kSpinnerSize, kSpinnerSize});
  ring.color = theme::kAccent;
  ring.GetNode().SetBox(RectBox::Centred({kSpinnerSize, kSpinnerSize}));
  ui::RotateTo(ring.GetNode(), -360, kSpinSeconds).SetEase(ui::Ease::Linear).SetLoops(-1);
}
}  // namespace

HostJoinScreen BuildHostJoinScreen(Device& device, Texts& texts) {
  HostJoinScreen screen;
  Node& canvas = LobbyCanvas(device, "HostOrJoinRoomCanvas", kLobbySortOrder);
  screen.canvas = &canvas;

  LobbyPage main = MakeLobbyPage(canvas, "MainHostJoinScreen", texts, "hostOrJoinTitleTxt");
  screen.main = main.root;
  screen.mainBack = main.back;
  Node& choices = Card(*main.column);
  TextLine(choices, texts, "hostRoomHintTxt", {.color = theme::kInkSoft});
  screen.hostButton = &PrimaryButton(choices, texts, "hostRoomTxt");
  Gap(choices, theme::kGap / 2);
  TextLine(choices, texts, "joinRoomHintTxt", {.color = theme::kInkSoft});
  screen.joinButton = &PrimaryButton(choices, texts, "joinRoomTxt");

  LobbyPage form = MakeLobbyPage(canvas, "HostRoomNameInputScreen", texts, "createRoomTitleTxt");
  screen.hostForm = form.root;
  screen.hostFormBack = form.back;
  Node& card = Card(*form.column);
  screen.roomName = &Field(card, texts, {.caption = "roomNameTxt", .placeholder = "roomNamePlaceholderTxt"});
  // Two characters of a whole number keep the entry at 99 or below.
  screen.playersLimit = &Field(card, texts,
                               {.caption = "playersCountTxt",
                                .placeholder = "playersCountPlaceholderTxt",
                                .content = ui::InputField::Content::WholeNumber,
                                .characterLimit = 2});
  // This is real text and not a placeholder, so a host who leaves the field alone asks for 2
  // players.
  screen.playersLimit->SetTextWithoutNotify(ToText(kDefaultPlayers));
  TextLine(card, texts, "playersCountHintTxt", {.size = theme::kCaptionSize, .color = theme::kInkSoft});
  screen.formNotice = &Notice(card, "RoomFormNotice");
  screen.createButton = &PrimaryButton(card, texts, "createRoomTxt");

  LobbyPage waiting = MakeLobbyPage(canvas, "WaitingScreen", texts, "hostOrJoinTitleTxt");
  screen.waiting = waiting.root;
  screen.waitingBack = waiting.back;
  Node& wait = Card(*waiting.column, {.spacing = theme::kGap * 1.5f});
  Spinner(wait);
  // Unlike the hints, this label is made without a text identifier; HostJoinRoomManager receives
  // it as waitForRoomText.
  screen.waitingText = &PlainLabel(wait, "WaitForRoomText",
                                   {.size = theme::kBodySize + 1,
                                    .color = theme::kInk,
                                    .style = FontStyle::Bold,
                                    .align = HorizontalAlignment::Centre});
  screen.waitingCancel = &SecondaryButton(wait, texts, "cancelTxt");

  // The pages fill the same canvas, so all start hidden and the manager that receives them picks
  // the one to show. The canvas itself is not hidden here.
  for (Node* page : {screen.main, screen.hostForm, screen.waiting}) page->Hide();
  return screen;
}

}  // namespace flickwell::scenes
