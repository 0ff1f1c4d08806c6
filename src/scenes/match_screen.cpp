#include "scenes/match_screen.h"

#include <algorithm>
#include <cmath>

#include "match/camera_adjust.h"
#include "match/placement_slider.h"
#include "match/turn_cards.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/interface.h"
#include "scenes/lobby_frame.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
using namespace ui;

// The board on a 390 x 844 screen, where its camera keeps it one board unit below the middle; a shorter
// screen gets a smaller board (BoardBand below).
constexpr float kBoardTop = 258, kBoardSize = 383;
constexpr float kColumnWidth = 390;
constexpr float kBoardArtUnits = 13.75f;  // board units across the board's picture with its frame
constexpr float kViewUnits = 14;          // board units that the camera keeps in view across
constexpr float kBoardBelowMiddle = 1;    // board units from the middle of the view down to the board's centre
constexpr float kTurnLineTop = 146;
constexpr float kClearAbove = 206;     // the turn line's foot, and a little air
constexpr float kSmallestBoard = 160;  // however small the screen: the board stays playable
// Under the board, from its foot: the placement slider, the power bar, the notice line; then the Chat and
// Voice pills on the screen's foot.
constexpr float kSliderBelow = 4, kPowerBelow = 54, kNoticeBelow = 84, kNoticeHeight = 22;
constexpr float kFootMargin = 20, kLeastFootMargin = 12;
constexpr float kClearBelow = kNoticeBelow + kNoticeHeight + 4 + theme::kTouch + kLeastFootMargin;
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
      Box::At(right ? Box::kTopRight : Box::kTopLeft, {width, theme::kTouch}, {right ? -14.f : 14.f, y}));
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
  Node& node = Child(row, name,
                     {.anchorMin = {right ? 0.5f : 0.f, 0},
                      .anchorMax = {right ? 1.f : 0.5f, 1},
                      .pivot = Box::kCentre,
                      .size = {-8, 0}});
  card.back = &Sliced(node, "art/ui/card", theme::kChip);
  card.card = &node;
  Node& ring = Child(node, "TurnRing", Box::Around(Box::kLeft, {50, 50}, {34, 0}));
  auto& fill = ring.Add<Image>();
  fill.sprite = BuiltInResources::SpriteOf("art/ui/ring");
  fill.kind = Image::Kind::Filled;
  fill.fill = Image::Fill::Radial;
  fill.color = theme::kAction;
  fill.pointerTarget = false;
  card.ring = &fill;
  ring.Hide();
  Node& face = Child(node, "Piece", Box::Around(Box::kLeft, {36, 36}, {34, 0}));
  auto& image = face.Add<Image>();
  image.sprite = BuiltInResources::SpriteOf(art);
  image.pointerTarget = false;
  card.face = &image;
  card.name = &PlainLabel(
      node, "Name",
      {.size = theme::kHeadingSize - 2, .color = theme::kOnNight, .style = FontStyle::Bold, .bestFit = true});
  card.name->GetNode().SetBox(Box::Inside(66, 4, 10, 4));
  card.name->wrap = false;
  card.name->GetNode().tag.clear();  // a name stays beside its piece in Arabic too
  Node& medal = Child(node, "Medal", Box::Around(Box::kTopRight, {34, 34}, {-12, 8}));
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
  Node& node = Child(column, name, Top(kBoardTop + kBoardSize + kSliderBelow, theme::kTouch, 80));
  Node& track =
      Child(node, "Track", {.anchorMin = Box::kLeft, .anchorMax = Box::kRight, .pivot = Box::kCentre, .size = {0, 24}});
  Sliced(track, "art/ui/slider_track", kTrack).pointerTarget = true;
  auto& slider = node.Add<match::PlacementSlider>();
  slider.minValue = -3.55f;
  slider.maxValue = 3.55f;
  slider.rightToLeft = rightToLeft;
  slider.pressedScale = 1;
  Node& handle = Child(node, "Handle", Box::Around(Box::kLeft, {46, 46}));
  auto& knob = handle.Add<Image>();
  knob.sprite = BuiltInResources::SpriteOf("art/board/striker");
  knob.pointerTarget = false;
  slider.handle = handle.Self();
  slider.target = knob.Self<Graphic>();
  slider.SetValue(0, false);
  return slider;
}

// The rules are longer than a small phone is tall: their lines scroll between the title and the buttons,
// in a window as tall as the screen leaves them.
class FitRulesToScreen : public Component {
 public:
  Ref<Node> card, lines, content;

 protected:
  void LateFrame() override {
    auto* canvas = GetNode().GetInParent<Canvas>();
    Node *shown = card.Get(), *window = lines.Get(), *text = content.Get();
    if (!canvas || !shown || !window || !text || !GetNode().ActiveInHierarchy()) return;
    const float screen = canvas->GetNode().LaidOutRect().height;
    const float around = shown->LaidOutRect().height - window->LaidOutRect().height;
    const float height =
        std::max(kLeastRulesWindow, std::min(text->LaidOutRect().height, screen - 2 * kPopupMargin - around));
    if (std::abs(window->Box().size.y - height) > 0.5f) window->SetSize({window->Box().size.x, height});
  }

 private:
  static constexpr float kPopupMargin = 16;
  static constexpr float kLeastRulesWindow = 120;
};

void RulesPanel(Node& column, Texts& texts, MatchScreen& screen) {
  Popup popup = MakePopup(column, "RulesPanel");
  Node& card = *popup.card;
  TextLine(card, texts, "rulesTitleTxt",
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
  Node& lines = ScrollList(card, "Lines", kBoardSize);
  auto& stack = lines.Add<LinearLayout>();
  stack.fitContent = true;
  stack.spacing = theme::kGap;
  for (const char* line : {"rulesQuizTxt", "rulesColoursTxt", "rulesShootTxt", "rulesPotTxt", "rulesQueenTxt",
                           "rulesFoulTxt", "rulesTimeTxt", "rulesWinTxt"})
    TextLine(lines, texts, line, {.size = theme::kCaptionSize, .color = theme::kInk});
  auto& fit = popup.root->Add<FitRulesToScreen>();
  fit.card = card.Self();
  fit.lines = lines.Parent()->Self();
  fit.content = lines.Self();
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
      .SetBox(Box::Between({0, 0}, {0.65f, 1}));
  auto& scoreHead = TextLine(header, texts, "scoreTxt",
                             {.size = theme::kCaptionSize,
                              .color = theme::kInkSoft,
                              .style = FontStyle::Bold,
                              .align = HorizontalAlignment::Right});
  scoreHead.GetNode().SetBox(Box::Between({0.65f, 0}, {1, 1}));
  Node& names = Child(
      table, "Names",
      {.anchorMin = {0, 0}, .anchorMax = {0.65f, 1}, .pivot = Box::kTopLeft, .position = {0, 30}, .size = {0, -30}});
  Node& scores = Child(
      table, "Scores",
      {.anchorMin = {0.65f, 0}, .anchorMax = {1, 1}, .pivot = Box::kTopLeft, .position = {0, 30}, .size = {0, -30}});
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

// Lays the middle of the match screen out for the output, and zooms the board's camera to match: the board
// as wide as the column allows, or as large as fits between the turn line above and the slider, power bar,
// notice and pills below. The camera keeps the board one board unit below the middle of the view, so the
// board's size decides where it stands.
class BoardBand : public OutputFit {
 public:
  Ref<Node> column, board, sliders[2], power, notice, chat, voice;
  Ref<match::CameraAdjust> camera;

 protected:
  void Fit(Vec2 units) override {
    const float width = units.x, height = units.y;
    const float columnWidth = std::min(kColumnWidth, width);
    // The board's top is above the middle by half its size less the unit it stands below it, its foot below
    // by half its size and that unit.
    const float across = columnWidth * kBoardArtUnits / kViewUnits;
    const float fitsAbove = (height / 2 - kClearAbove) / (0.5f - kBoardBelowMiddle / kBoardArtUnits);
    const float fitsBelow = (height / 2 - kClearBelow) / (0.5f + kBoardBelowMiddle / kBoardArtUnits);
    const float size = std::max(kSmallestBoard, std::min({across, fitsAbove, fitsBelow}));
    const float unit = size / kBoardArtUnits;
    const float top = height / 2 + kBoardBelowMiddle * unit - size / 2, foot = top + size;
    if (camera) camera->leastSize = height / 2 / unit;
    Place(column, Box::Column(columnWidth));
    Place(board, Box::At(Box::kTop, {size, size}, {0, top}));
    for (const Ref<Node>& slider : sliders) Place(slider, Top(foot + kSliderBelow, theme::kTouch, 80));
    Place(power, Top(foot + kPowerBelow, 28, 40));
    Place(notice, Top(foot + kNoticeBelow, kNoticeHeight));
    const float margin = std::clamp(height - foot - (kClearBelow - kLeastFootMargin), kLeastFootMargin, kFootMargin);
    Place(chat, Box::At(Box::kBottomLeft, {kFootPillWidth, theme::kTouch}, {14, -margin}));
    Place(voice, Box::At(Box::kBottomRight, {kFootPillWidth, theme::kTouch}, {-14, -margin}));
  }
  static void Place(const Ref<Node>& node, const RectBox& box) {
    if (Node* placed = node.Get()) placed->SetBox(box);
  }
};
}  // namespace

MatchScreen BuildMatchScreen(Device& device, Texts& texts, match::CameraAdjust* camera) {
  MatchScreen screen;
  Node& root = device.CreateNode("MatchCanvas");
  auto& canvas = root.Add<Canvas>();
  canvas.matchHeight = 1;
  canvas.minScale = theme::kMinScale;
  screen.root = &root;
  // No background here: the board and its sky are drawn under this canvas.
  Node& column = Child(root, "Column", Box::Column(390));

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

  // "… is answering a question" takes two lines on a phone, and a long name or language more: the line
  // holds two, and more shrink into them.
  screen.turnLine = &PlainLabel(column, "TurnStatus",
                                {.size = theme::kHeadingSize + 2,
                                 .color = theme::kAction,
                                 .style = FontStyle::Bold,
                                 .align = HorizontalAlignment::Centre,
                                 .bestFit = true});
  screen.turnLine->minSize = theme::kSmallSize;
  screen.turnLine->GetNode().SetBox(Top(kTurnLineTop, kClearAbove - 4 - kTurnLineTop));

  Node& touch = Child(column, "BoardTouch", Top(kBoardTop, kBoardSize, 0));
  auto& hit = touch.Add<Image>();
  hit.color = {1, 1, 1, 0};
  touch.Add<match::BoardTouch>();

  auto& first = PlacementBar(column, "PlacementSliderOne", false);
  auto& second = PlacementBar(column, "PlacementSliderTwo", true);
  second.GetNode().Hide();
  screen.info.sliders = {first.Self<Slider>(), second.Self<Slider>()};

  Node& power = Child(column, "Power", Top(kBoardTop + kBoardSize + 68, 28, 40));
  Node& bar =
      Child(power, "Bar", {.anchorMin = Box::kLeft, .anchorMax = Box::kRight, .pivot = Box::kLeft, .size = {-80, 14}});
  Sliced(bar, "art/ui/slider_track", kTrack).pointerTarget = false;
  Node& fill =
      Child(bar, "Fill", {.anchorMin = Box::kTopLeft, .anchorMax = Box::kBottomLeft, .pivot = Box::kLeft, .size = {}});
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
  percent.GetNode().SetBox(
      {.anchorMin = Box::kTopRight, .anchorMax = Box::kBottomRight, .pivot = Box::kRight, .size = {70, 0}});
  percent.SetText("00 %");
  screen.info.showPercentage = percent.Self<Label>();

  screen.notice = &PlainLabel(column, "Notice",
                              {.size = theme::kCaptionSize,
                               .color = theme::kWrong,
                               .style = FontStyle::Bold,
                               .align = HorizontalAlignment::Centre});
  screen.notice->GetNode().SetBox(Top(kBoardTop + kBoardSize + 104, 22));

  screen.chat = &Pill(column, texts, "chatTxt", false, 0, kFootPillWidth);
  screen.chat->GetNode().SetBox(Box::At(Box::kBottomLeft, {kFootPillWidth, 44}, {14, -20}));
  screen.voice = &Pill(column, texts, "voiceTxt", true, 0, kFootPillWidth);
  screen.voice->GetNode().SetBox(Box::At(Box::kBottomRight, {kFootPillWidth, 44}, {-14, -20}));

  auto& band = root.Add<BoardBand>();
  band.column = column.Self();
  band.board = touch.Self();
  band.sliders[0] = first.GetNode().Self();
  band.sliders[1] = second.GetNode().Self();
  band.power = power.Self();
  band.notice = screen.notice->GetNode().Self();
  band.chat = screen.chat->GetNode().Self();
  band.voice = screen.voice->GetNode().Self();
  if (camera) band.camera = camera->Self<match::CameraAdjust>();

  RulesPanel(column, texts, screen);
  EndPanel(column, texts, screen);
  ConnectionLostPanel(column, texts, screen);
  return screen;
}

}  // namespace flickwell::scenes
