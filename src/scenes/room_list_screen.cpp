/*
 * Builds the lobby page of open rooms and registers the template for its rows. BuildRoomListScreen
 * makes no row itself: it returns the parts for the lobby to wire, with the page hidden. A row
 * made from the template carries its own RoomDetails, which holds the row's labels and takes the
 * press on its join button.
 */
#include "scenes/room_list_screen.h"

#include "lobby/room_details.h"
#include "platform/resources.h"
#include "scenes/lobby_frame.h"
#include "scenes/right_to_left.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
constexpr float kListHeight = 452;
constexpr float kLeastListHeight = 240;  // on a small phone, so that "Refresh" stays in view
constexpr float kRowHeight = 76;
constexpr float kJoinWidth = 96;
constexpr float kRowInset = 18;

void RegisterRoomRow(Device& device, Texts texts) {
  device.RegisterTemplate(kRoomRowTemplate, [texts](Device& d, Node* parent) -> Node& {
    // The captured copy is const inside the lambda, and PrimaryButton gets a Texts that it can
    // change, so each row works on a copy of its own.
    Texts slots = texts;
    Node& row = d.CreateNode("RoomRow", parent);
    row.SetSize({0, kRowHeight});
    auto& face = row.Add<ui::Image>();
    face.sprite = BuiltInResources::SpriteOf("art/ui/card", theme::kCornerTexels);
    face.kind = ui::Image::Kind::Sliced;
    face.color = theme::kCard;
    auto& details = row.Add<lobby::RoomDetails>();

    Node& words = d.CreateNode("Words", &row);
    // The words end 18 + 96 = 114 from the right edge. The button reaches from 14 to 110, so 4
    // stay free between them.
    words.SetBox(Box::Inside(kRowInset, kRowInset / 2, kRowInset + kJoinWidth, kRowInset / 2));
    auto& name = PlainLabel(words, "RoomName",
                            {.size = theme::kBodySize, .style = FontStyle::Bold, .vertical = VerticalAlignment::Top});
    name.wrap = false;
    name.GetNode().SetBox(Box::Between({0, 0}, {1, 0.55f}));
    auto& count =
        PlainLabel(words, "PlayersInRoom",
                   {.size = theme::kCaptionSize, .color = theme::kInkSoft, .vertical = VerticalAlignment::Bottom});
    count.GetNode().SetBox(Box::Between({0, 0.55f}, {1, 1}));
    // The row keeps its sides in Arabic: the room's name and count stand apart from the button.
    name.GetNode().tag.clear();
    count.GetNode().tag.clear();

    auto& join = PrimaryButton(row, slots, "joinTxt");
    join.GetNode().SetBox(Box::At(Box::kRight, {kJoinWidth, theme::kTouch}, {-kRowInset + 4, 0}));
    details.roomNameText = name.Self<ui::Label>();
    details.playersInRoomText = count.Self<ui::Label>();
    details.joinBtnText = join.GetNode().FindChild("Text")->Get<ui::Label>()->Self<ui::Label>();
    // The press tests this Ref first, so it does nothing once the row's details are gone.
    Ref<lobby::RoomDetails> owner = details.Self<lobby::RoomDetails>();
    join.onClick.Add([owner] {
      if (owner) owner->JoinThisRoomBtnClick();
    });
    // Has to follow the labels and the cleared tags: it gives copies only to labels already under
    // the row, and reads their tags to choose a side.
    GiveRightToLeftFixers(row);
    return row;
  });
}
}  // namespace

RoomListScreen BuildRoomListScreen(Node& canvas, Texts& texts) {
  RoomListScreen screen;
  LobbyPage page = MakeLobbyPage(canvas, "AvailableRoomsListScreen", texts, "roomListTitleTxt");
  screen.root = page.root;
  screen.back = page.back;
  screen.notice = &Notice(*page.column, "RoomListNotice");
  screen.noRooms = &NightLine(*page.column, texts, "noRoomsTxt").GetNode();
  screen.rows = &ScrollList(*page.column, "Rooms", kListHeight, kLeastListHeight);
  auto& stack = screen.rows->Add<ui::LinearLayout>();
  stack.fitContent = true;
  stack.spacing = theme::kGap / 2;
  screen.refresh = &SecondaryButton(*page.column, texts, "refreshTxt");
  RegisterRoomRow(canvas.GetDevice(), texts);
  page.root->Hide();
  return screen;
}

}  // namespace flickwell::scenes
