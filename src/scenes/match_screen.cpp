#include "scenes/match_screen.h"

#include "match/camera_adjust.h"
#include "match/placement_slider.h"
#include "match/turn_cards.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
using namespace ui;

// Where the board lies on a 390 x 844 screen: its camera keeps it one unit below the middle.
constexpr float kBoardTop = 258, kBoardSize = 383;
const Color kTrack = Color::Hex(0x061A22);
const Color kLeftShade = Color::Hex(0x061A22).WithAlpha(0.82f);

Image& Sliced(Node& node, const std::string& art, Color color) {
  auto& image = node.Add<Image>();
  image.sprite = BuiltInResources::SpriteOf(art, theme::kCornerTexels);
  image.kind = Image::Kind::Sliced;
  image.color = color;
  return image;
}

// A pill button in a top or bottom corner, as small as its word allows: wide enough for the words of every
// language ("Напусни", "Правила"), and at the foot clear of the chat buttons between the two pills.
constexpr float kTopPillWidth = 104;
constexpr float kFootPillWidth = 96;
constexpr float kShareNoticeHeight = 44;  // two lines of caption text
Button& Pill(Node& parent, Texts& texts, const std::string& identifier, bool right, float y, float width) {
  Button& button = SecondaryButton(parent, texts, identifier);
  button.GetNode().SetBox(
      {{right ? 1.f : 0.f, 0}, {right ? 1.f : 0.f, 0}, {right ? 1.f : 0.f, 0}, {right ? -14.f : 14.f, y}, {width, 44}});
  return button;
}

struct PlayerCard {
  Node* card;
  Image* back;
  Image* face;
  Image* ring;
  Label* name;
  Node* medal;
  Node* left;
};

PlayerCard Card(Node& row, Texts& texts, const std::string& name, bool right, const std::string& art) {
  PlayerCard card;
  Node& node = Child(row, name, {{right ? 0.5f : 0.f, 0}, {right ? 1.f : 0.5f, 1}, {0.5f, 0.5f}, {}, {-8, 0}});
  card.back = &Sliced(node, "art/ui/card", theme::kChip);
  card.card = &node;
  Node& ring = Child(node, "TurnRing", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {34, 0}, {50, 50}});
  auto& fill = ring.Add<Image>();
  fill.sprite = BuiltInResources::SpriteOf("art/ui/ring");
  fill.kind = Image::Kind::Filled;
  fill.fill = Image::Fill::Radial;
  fill.color = theme::kAction;
  fill.pointerTarget = false;
  card.ring = &fill;
  ring.Hide();
  Node& face = Child(node, "Piece", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {34, 0}, {36, 36}});
  auto& image = face.Add<Image>();
  image.sprite = BuiltInResources::SpriteOf(art);
  image.pointerTarget = false;
  card.face = &image;
  card.name = &PlainLabel(
      node, "Name",
      {.size = theme::kHeadingSize - 2, .color = theme::kOnNight, .style = FontStyle::Bold, .bestFit = true});
  card.name->GetNode().SetBox({{0, 0}, {1, 1}, {0, 0.5f}, {66, 0}, {-76, -8}});
  card.name->wrap = false;
  card.name->GetNode().tag.clear();  // a name stays beside its piece in Arabic too
  Node& medal = Child(node, "Medal", {{1, 0}, {1, 0}, {0.5f, 0.5f}, {-12, 8}, {34, 34}});
  medal.Add<Image>().pointerTarget = false;
  medal.Hide();
  card.medal = &medal;
  // Over the whole card once its player has left: the name dimmed under the words.
  Node& left = Child(node, "LeftMarker", RectBox::Fill());
  Sliced(left, "art/ui/card", kLeftShade).pointerTarget = false;
  Label& words = TextLine(left, texts, "playerLeftTxt",
                          {.size = theme::kBodySize,
                           .color = theme::kOnNight,
                           .style = FontStyle::Bold,
                           .align = HorizontalAlignment::Centre,
                           .bestFit = true});
  words.GetNode().SetBox(RectBox::Fill(6));
  left.Hide();
  card.left = &left;
  return card;
}

match::PlacementSlider& PlacementBar(Node& column, const std::string& name, bool rightToLeft) {
  Node& node = Child(column, name, Top(kBoardTop + kBoardSize + 12, 44, 80));
  Node& track = Child(node, "Track", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {}, {0, 24}});
  Sliced(track, "art/ui/slider_track", kTrack).pointerTarget = true;
  auto& slider = node.Add<match::PlacementSlider>();
  slider.minValue = -3.55f;
  slider.maxValue = 3.55f;
  slider.rightToLeft = rightToLeft;
  slider.pressedScale = 1;
  Node& handle = Child(node, "Handle", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {}, {46, 46}});
  auto& knob = handle.Add<Image>();
  knob.sprite = BuiltInResources::SpriteOf("art/board/striker");
  knob.pointerTarget = false;
  slider.handle = handle.Self();
  slider.target = knob.Self<Graphic>();
  slider.SetValue(0, false);
  return slider;
}

void RulesPanel(Node& column, Texts& texts, MatchScreen& screen) {
  Popup popup = MakePopup(column, "RulesPanel");
  Node& card = *popup.card;
  TextLine(card, texts, "rulesTitleTxt",
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
  for (const char* line : {"rulesQuizTxt", "rulesColoursTxt", "rulesShootTxt", "rulesPotTxt", "rulesQueenTxt",
                           "rulesFoulTxt", "rulesTimeTxt", "rulesWinTxt"})
    TextLine(card, texts, line, {.size = theme::kCaptionSize, .color = theme::kInk});
  screen.rulesTutorial = &SecondaryButton(card, texts, "tutorialTitleTxt");
  screen.rulesClose = &PrimaryButton(card, texts, "gotItTxt");
  screen.rulesPanel = popup.root;
}

void ConnectionLostPanel(Node& column, Texts& texts, MatchScreen& screen) {
  const ConnectionLostMessage message = MakeConnectionLostPanel(column, texts);
  screen.connectionLostOk = message.ok;
  screen.connectionLostPanel = message.root;
}

void EndPanel(Node& column, Texts& texts, MatchScreen& screen) {
  Popup popup = MakePopup(column, "GameOverPanel");
  Node& card = *popup.card;
  Picture(card, "Trophy", "art/icons/trophy", {0, 64}).color = theme::kAction;
  TextLine(card, texts, "gameOverTitleTxt",
           {.size = theme::kHeadingSize + 4, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
  Node& table = Child(card, "Leaderboard", {});
  table.SetSize({0, 132});
  Node& header = Child(table, "Header", Top(0, 24, 0));
  TextLine(header, texts, "playerTxt",
           {.size = theme::kCaptionSize, .color = theme::kInkSoft, .style = FontStyle::Bold})
      .GetNode()
      .SetBox({{0, 0}, {0.65f, 1}, {0, 0.5f}, {}, {}});
  auto& scoreHead = TextLine(header, texts, "scoreTxt",
                             {.size = theme::kCaptionSize,
                              .color = theme::kInkSoft,
                              .style = FontStyle::Bold,
                              .align = HorizontalAlignment::Right});
  scoreHead.GetNode().SetBox({{0.65f, 0}, {1, 1}, {0, 0.5f}, {}, {}});
  Node& names = Child(table, "Names", {{0, 0}, {0.65f, 1}, {0, 0}, {0, 30}, {0, -30}});
  Node& scores = Child(table, "Scores", {{0.65f, 0}, {1, 1}, {0, 0}, {0, 30}, {0, -30}});
  for (int i = 0; i < 5; ++i) {
    const float y = 20.f * static_cast<float>(i) * 1.1f;
    auto& name = PlainLabel(names, "Row", {.size = theme::kBodySize, .style = FontStyle::Bold});
    name.GetNode().SetBox(Top(y, 22, 0));
    name.GetNode().Hide();
    auto& score = PlainLabel(scores, "Row",
                             {.size = theme::kBodySize, .style = FontStyle::Bold, .align = HorizontalAlignment::Right});
    score.GetNode().SetBox(Top(y, 22, 0));
    score.GetNode().Hide();
  }
  screen.names = &names;
  screen.scores = &scores;
  screen.playAgain = &PrimaryButton(card, texts, "playAgainTxt");
  screen.share = &SecondaryButton(card, texts, "shareTxt");
  // Its two lines are kept from the start, empty: the buttons over it stay where a finger found them when
  // sharing writes into it.
  Node& noticePlace = Child(card, "ShareNoticePlace", {});
  noticePlace.SetSize({0, kShareNoticeHeight});
  screen.shareNotice =
      &PlainLabel(noticePlace, "ShareNotice",
                  {.size = theme::kCaptionSize, .color = theme::kInkSoft, .align = HorizontalAlignment::Centre});
  screen.shareNotice->GetNode().SetBox(RectBox::Fill());
  screen.endPanel = popup.root;

  Node& stars = Child(column, "Celebration", RectBox::Fill());
  auto& sheet = stars.Add<Image>();
  sheet.sprite = BuiltInResources::SpriteOf("art/match/celebration");
  sheet.preserveAspect = true;
  sheet.pointerTarget = false;
  stars.Hide();
  screen.celebration = &stars;
}
}  // namespace

MatchScreen BuildMatchScreen(Device& device, Texts& texts) {
  MatchScreen screen;
  Node& root = device.CreateNode("MatchCanvas");
  auto& canvas = root.Add<Canvas>();
  canvas.matchHeight = 1;
  screen.root = &root;
  // No background here: the board and its sky are drawn under this canvas.
  Node& column = Child(root, "Column", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {}, {390, 0}});

  screen.leave = &Pill(column, texts, "leaveTxt", false, 20, kTopPillWidth);
  screen.rules = &Pill(column, texts, "rulesTxt", true, 20, kTopPillWidth);

  Node& cards = Child(column, "PlayerCards", Top(76, 64, 14));
  PlayerCard one = Card(cards, texts, "PlayerOne", false, "art/board/white_man");
  PlayerCard two = Card(cards, texts, "PlayerTwo", true, "art/board/black_man");
  screen.info.playerOneName = one.name->Self<Label>();
  screen.info.playerTwoName = two.name->Self<Label>();
  screen.info.playerOneImage = one.face->Self<Image>();
  screen.info.playerTwoImage = two.face->Self<Image>();
  // The base lines, in board units: both run from x -3.55 to 3.55.
  screen.info.house_horiz_one = {-3.55f, -4.1f};
  screen.info.house_horiz_two = {-3.55f, 4.1f};
  screen.info.whitePiece = BuiltInResources::SpriteOf("art/board/white_man");
  screen.info.blackPiece = BuiltInResources::SpriteOf("art/board/black_man");
  auto& lights = cards.Add<match::TurnCards>();
  lights.cards[0] = one.back->Self<Graphic>();
  lights.cards[1] = two.back->Self<Graphic>();
  lights.names[0] = one.name->Self<Label>();
  lights.names[1] = two.name->Self<Label>();
  lights.litCard = theme::kCard;
  lights.restCard = theme::kChip;
  lights.litInk = theme::kInk;
  lights.restInk = theme::kOnNight;
  screen.timerOne = one.ring;
  screen.timerTwo = two.ring;
  screen.medals[0] = one.medal;
  screen.medals[1] = two.medal;
  screen.leftMarkers[0] = one.left;
  screen.leftMarkers[1] = two.left;

  screen.turnLine = &PlainLabel(column, "TurnStatus",
                                {.size = theme::kHeadingSize + 2,
                                 .color = theme::kAction,
                                 .style = FontStyle::Bold,
                                 .align = HorizontalAlignment::Centre});
  screen.turnLine->GetNode().SetBox(Top(160, 40));

  Node& touch = Child(column, "BoardTouch", Top(kBoardTop, kBoardSize, 0));
  auto& hit = touch.Add<Image>();
  hit.color = {1, 1, 1, 0};
  touch.Add<match::BoardTouch>();

  auto& first = PlacementBar(column, "PlacementSliderOne", false);
  auto& second = PlacementBar(column, "PlacementSliderTwo", true);
  second.GetNode().Hide();
  screen.info.sliders = {first.Self<Slider>(), second.Self<Slider>()};

  Node& power = Child(column, "Power", Top(kBoardTop + kBoardSize + 68, 28, 40));
  Node& bar = Child(power, "Bar", {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {}, {-80, 14}});
  Sliced(bar, "art/ui/slider_track", kTrack).pointerTarget = false;
  Node& fill = Child(bar, "Fill", {{0, 0}, {0, 1}, {0, 0.5f}, {}, {0, 0}});
  Sliced(fill, "art/ui/slider_track", theme::kAction).pointerTarget = false;
  auto& powerBar = bar.Add<Slider>();
  powerBar.minValue = 0;
  powerBar.maxValue = 100;
  powerBar.fill = fill.Self();
  powerBar.SetInteractable(false);
  screen.info.powerBar = powerBar.Self<Slider>();
  auto& percent = PlainLabel(power, "Percentage",
                             {.size = theme::kBodySize,
                              .color = theme::kOnNight,
                              .style = FontStyle::Bold,
                              .align = HorizontalAlignment::Right});
  percent.GetNode().SetBox({{1, 0}, {1, 1}, {1, 0.5f}, {}, {70, 0}});
  percent.SetText("00 %");
  screen.info.showPercentage = percent.Self<Label>();

  screen.notice = &PlainLabel(column, "Notice",
                              {.size = theme::kCaptionSize,
                               .color = theme::kWrong,
                               .style = FontStyle::Bold,
                               .align = HorizontalAlignment::Centre});
  screen.notice->GetNode().SetBox(Top(kBoardTop + kBoardSize + 104, 22));

  screen.chat = &Pill(column, texts, "chatTxt", false, 0, kFootPillWidth);
  screen.chat->GetNode().SetBox({{0, 1}, {0, 1}, {0, 1}, {14, -20}, {kFootPillWidth, 44}});
  screen.voice = &Pill(column, texts, "voiceTxt", true, 0, kFootPillWidth);
  screen.voice->GetNode().SetBox({{1, 1}, {1, 1}, {1, 1}, {-14, -20}, {kFootPillWidth, 44}});

  RulesPanel(column, texts, screen);
  EndPanel(column, texts, screen);
  ConnectionLostPanel(column, texts, screen);
  return screen;
}

}  // namespace flickwell::scenes
