#include "scenes/waiting_room_screen.h"

#include <optional>

#include "platform/net_view.h"
#include "platform/resources.h"
#include "platform/rooms.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"
#include "scenes/lobby_frame.h"
#include "scenes/right_to_left.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
// Three rows of names, and then it scrolls: the buttons under it stay clear of the chat buttons at the foot of
// the screen in every language.
constexpr float kListHeight = 180;
// On a small phone one row, so that the buttons under it stay clear of the chat buttons there too.
constexpr float kLeastListHeight = 56;
constexpr Vec2 kNameCell{141, 48};  // two names side by side on a card
constexpr Vec2 kNameSpacing{12, 12};
constexpr int kNamesPerRow = 2;
constexpr float kIconSize = 22;
constexpr float kChipInset = 12;
constexpr int kCountdownSize = 52;
constexpr float kHintHeight = 48;  // two lines of the hints under the list

// Tells the others that the host starts, and the host that a second player is needed.
class WaitingHint : public Component {
 public:
  Ref<ui::Label> forHost, forGuests;

 protected:
  void Frame() override {
    RoomLink* link = RoomLink::Of(GetDevice());
    const CurrentRoom* room = link ? link->Client().Room() : nullptr;
    bool host = link && link->Client().IsMasterClient();
    if (forHost) forHost->GetNode().SetActive(room && host && room->players.size() < 2);
    if (forGuests) forGuests->GetNode().SetActive(room && !host);
  }
};

// On a screen too short for the room's stack above the chat buttons at its foot (a phone whose browser's
// bars take their part, a laptop's low window), the stack closes up: narrower gaps and card margins and a
// smaller countdown, so that "Start match" and "Leave room" stay on the screen and clear of the chat
// buttons. A screen of kRoomyHeight units or more keeps the layout as it is.
constexpr float kRoomyHeight = 680;
constexpr float kTightGap = 8;
constexpr float kTightCardPadding = 16;
constexpr int kTightCountdownSize = 40;

class WaitingRoomFit : public Component {
 public:
  Ref<Node> gap;
  Ref<Node> cards[2];
  Ref<ui::Label> countdown;

 protected:
  void Begin() override { Fit(); }
  void Frame() override { Fit(); }

 private:
  void Fit() {
    const auto* canvas = GetNode().GetInParent<ui::Canvas>();
    auto* stack = GetNode().Get<ui::LinearLayout>();
    if (!canvas || !stack) return;
    const bool tight = canvas->designHeight - canvas->ScrollRange() < kRoomyHeight;
    if (tight == applied) return;
    applied = tight;
    stack->spacing = tight ? kTightGap : theme::kGap;
    for (const Ref<Node>& card : cards)
      if (auto* inside = card ? card->Get<ui::LinearLayout>() : nullptr)
        for (float& side : inside->padding) side = tight ? kTightCardPadding : theme::kCardPadding;
    if (countdown) countdown->fontSize = tight ? kTightCountdownSize : kCountdownSize;
    // The gap under the title goes; its new size lays the page out again.
    if (gap) gap->SetSize({0, tight ? 0 : theme::kGap / 2});
  }
  std::optional<bool> applied;
};

void RegisterNameBlock(Device& device) {
  device.RegisterTemplate(kPlayerNameTemplate, [](Device& d, Node* parent) -> Node& {
    Node& chip = d.CreateNode("PlayerName", parent);
    chip.SetSize(kNameCell);
    auto& face = chip.Add<ui::Image>();
    face.sprite = BuiltInResources::SpriteOf("art/ui/chip", theme::kCornerTexels);
    face.kind = ui::Image::Kind::Sliced;
    face.color = theme::kChip;
    face.pointerTarget = false;
    auto& name =
        PlainLabel(chip, "Name", {.size = theme::kBodySize - 1, .color = theme::kOnNight, .style = FontStyle::Bold});
    name.wrap = false;
    name.bestFit = true;
    name.GetNode().tag.clear();  // a name stays beside its icon in Arabic too
    name.GetNode().SetBox(Box::Inside(kChipInset * 2 + kIconSize, 0, kChipInset, 0));
    auto& icon = Picture(chip, "Icon", "art/icons/user", {kIconSize, kIconSize});
    icon.color = theme::kOnNightSoft;
    icon.GetNode().SetBox(Box::At(Box::kLeft, {kIconSize, kIconSize}, {kChipInset, 0}));
    GiveRightToLeftFixers(chip);
    return chip;
  });
}
}  // namespace

WaitingRoomScreen BuildWaitingRoomScreen(Node& canvas, Texts& texts) {
  Device& device = canvas.GetDevice();
  WaitingRoomScreen screen;
  LobbyPage page = MakeLobbyPage(canvas, "PlayersListScreen", texts, "waitingRoomTitleTxt");
  screen.root = page.root;
  screen.back = page.back;

  Node& clock = Card(*page.column, {.spacing = 2});
  TextLine(clock, texts, "countdownTxt",
           {.size = theme::kCaptionSize,
            .color = theme::kInkSoft,
            .style = FontStyle::Bold,
            .align = HorizontalAlignment::Centre});
  screen.countdown = &PlainLabel(clock, "Countdown",
                                 {.size = kCountdownSize,
                                  .color = theme::kAccent,
                                  .style = FontStyle::Bold,
                                  .align = HorizontalAlignment::Centre});
  screen.countdown->SetText("90");

  Node& list = Card(*page.column);
  TextLine(list, texts, "playersInRoomTxt",
           {.size = theme::kCaptionSize, .color = theme::kInkSoft, .style = FontStyle::Bold});
  Node& names = ScrollList(list, "Players", kListHeight, kLeastListHeight);
  auto& grid = names.Add<ui::GridLayout>();
  grid.cellSize = kNameCell;
  grid.cellSpacing = kNameSpacing;
  grid.fixedCount = kNamesPerRow;
  grid.fitContent = true;
  screen.players = &grid;

  auto& hint = page.column->Add<WaitingHint>();
  // The hints share one place of a fixed height: "Start match" under them stays where it is when a second
  // player comes in and the host's hint goes.
  Node& hintPlace = device.CreateNode("HintPlace", page.column);
  hintPlace.SetSize({0, kHintHeight});
  for (const char* identifier : {"needSecondPlayerTxt", "waitingForHostTxt"}) {
    ui::Label& line = NightLine(hintPlace, texts, identifier);
    line.GetNode().SetBox(RectBox::Fill());
    line.vertical = VerticalAlignment::Middle;
    (identifier[0] == 'n' ? hint.forHost : hint.forGuests) = line.Self<ui::Label>();
  }
  screen.start = &PrimaryButton(*page.column, texts, "startGameTxt");
  screen.leave = &SecondaryButton(*page.column, texts, "leaveRoomTxt");
  auto& fit = page.column->Add<WaitingRoomFit>();
  if (Node* gap = page.column->FindChild("Gap")) fit.gap = gap->Self();
  fit.cards[0] = clock.Self();
  fit.cards[1] = list.Self();
  fit.countdown = screen.countdown->Self<ui::Label>();
  RegisterNameBlock(device);
  page.root->Hide();
  return screen;
}

}  // namespace flickwell::scenes
