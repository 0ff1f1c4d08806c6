#include "scenes/race_board.h"

#include <algorithm>
#include <array>

#include "legacy/game.h"
#include "legacy/kill.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/race_rules.h"
#include "legacy/room_watch.h"
#include "legacy/vspc.h"
#include "legacy/win.h"
#include "match/player_turn_timer.h"
#include "platform/resources.h"
#include "platform/sound_source.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/interface.h"
#include "platform/ui/tween.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
using namespace ui;
using legacy::kColours;
using legacy::kPinsPerColour;

// The board is a grid of 15 x 15 cells; positions are in cells from its top left corner, at cell centres.
constexpr float kCell = 24;  // interface units
constexpr float kBoardSide = kCell * 15;
constexpr float kBoardTop = 150;
constexpr float kPinSize = 22;
constexpr float kDieSize = 32;
constexpr int kRowsShown = 4;
constexpr float kPillWidth = 104;   // "Menu" and "Rules" on one line in every language
constexpr int kRaceSortOrder = 12;  // over the lobby's screens, under its popups and the quiz
const Color kBoardFace = Color::Hex(0xF3E6CC);
const Color kBoardEdge = Color::Hex(0x8A5A2B);
const Color kTrackSquare = Color::Hex(0xFFF8EC);
const std::array<Color, kColours> kColour = {Color::Hex(0x4CC38A), Color::Hex(0xFFB23E), Color::Hex(0x2FA7B8),
                                             Color::Hex(0xFF7A6B)};

// The shared track of the colour whose yard is the top left one, from its first square round to the
// square before its own column; the other colours' are the same turned a quarter at a time.
std::array<Vec2, legacy::kRingSquares> BaseTrack() {
  std::array<Vec2, legacy::kRingSquares> track{};
  int n = 0;
  auto run = [&](float x0, float y0, float dx, float dy, int count) {
    for (int i = 0; i < count; ++i) track[n++] = {x0 + dx * i, y0 + dy * i};
  };
  run(1, 6, 1, 0, 5);
  run(6, 5, 0, -1, 6);
  run(7, 0, 1, 0, 2);
  run(8, 1, 0, 1, 5);
  run(9, 6, 1, 0, 6);
  run(14, 7, 0, 1, 2);
  run(13, 8, -1, 0, 5);
  run(8, 9, 0, 1, 6);
  run(7, 14, -1, 0, 2);
  run(6, 13, 0, -1, 5);
  run(5, 8, -1, 0, 6);
  run(0, 7, 0, -1, 2);
  return track;
}

Vec2 Turned(Vec2 cell, int quarters) {
  for (int i = 0; i < quarters; ++i) cell = {14 - cell.y, cell.x};
  return cell;
}

// Green's yard is at the bottom left, then yellow, blue and red clockwise.
int QuartersOf(int colour) { return (colour + 3) % 4; }

// A cell's place on the board, from the board's centre.
Vec2 Place(Vec2 cell) { return {(cell.x - 7) * kCell, (cell.y - 7) * kCell}; }

// The square of position n (1 to 57) of a colour's path, in cells.
Vec2 PathCell(int colour, int position) {
  static const std::array<Vec2, legacy::kRingSquares> track = BaseTrack();
  Vec2 base;
  if (position < legacy::kHomeColumn)
    base = track[(position - 1) % legacy::kRingSquares];
  else if (position < legacy::kFinish)
    base = {static_cast<float>(position - legacy::kHomeColumn + 1), 7};
  else
    base = {6.35f, 7};
  return Turned(base, QuartersOf(colour));
}

Vec2 YardCentre(int colour) { return Turned({2.5f, 2.5f}, QuartersOf(colour)); }

Image& Art(Node& node, const std::string& art, Color color = {1, 1, 1, 1}) {
  auto& image = node.Add<Image>();
  image.sprite = BuiltInResources::SpriteOf(art);
  image.color = color;
  image.pointerTarget = false;
  return image;
}

Image& Sliced(Node& node, const std::string& art, Color color) {
  auto& image = node.Add<Image>();
  image.sprite = BuiltInResources::SpriteOf(art, theme::kCornerTexels);
  image.kind = Image::Kind::Sliced;
  image.color = color;
  image.pointerTarget = false;
  return image;
}

Button& Pill(Node& parent, Texts& texts, const std::string& identifier, bool right) {
  Button& button = SecondaryButton(parent, texts, identifier);
  const float side = right ? 1.f : 0.f;
  button.GetNode().SetBox(Box::At({side, 0}, {kPillWidth, theme::kTouch}, {right ? -14.f : 14.f, 20}));
  return button;
}

// Where the board's screen stands at a height: the heights between which its spacing closes up, and
// each part's place in the tall layout and in the short one. A screen as tall as kRoomyHeight or more
// has the tall layout; one of kTightHeight the short one, its gaps narrowed and nothing shrunk; the
// heights between them a blend.
constexpr float kRoomyHeight = 650;
constexpr float kTightHeight = 606;
struct Spacing {
  float pills, captions, turn, turnHeight, board, nameAbove, nameBelow, roll, notice;
};
constexpr Spacing kRoomy{20, 31, 70, 36, kBoardTop, 40, 6, 56, 116};
constexpr Spacing kTight{8, 19, 58, 28, 126, 40, 6, 44, 94};

float Blend(float roomy, float tight, float t) { return roomy + (tight - roomy) * t; }

// Lays the board's screen out for the height of the output: a short screen, a phone whose browser's
// bars take their part or a laptop's low window, closes the gaps between the pills, the turn line, the
// name chips, the board, the roll button and the notice, so that all of them stay on the screen.
class RaceFit : public OutputFit {
 public:
  Ref<Node> pills[2], captions[2], turn, holder, places, roll, notice;
  std::array<Ref<Node>, kColours> names;

 protected:
  void Fit(Vec2 units) override {
    const float height = units.y;
    const float t = std::clamp((kRoomyHeight - height) / (kRoomyHeight - kTightHeight), 0.f, 1.f);
    const auto at = [t](float Spacing::*part) { return Blend(kRoomy.*part, kTight.*part, t); };
    for (int side = 0; side < 2; ++side) {
      const float x = side == 1 ? 1.f : 0.f;
      Place(pills[side], Box::At({x, 0}, {kPillWidth, theme::kTouch}, {side == 1 ? -14.f : 14.f, at(&Spacing::pills)}));
      Place(captions[side], {.anchorMin = Box::kTop,
                             .anchorMax = Box::kTop,
                             .pivot = side == 1 ? Box::kTopRight : Box::kTopLeft,
                             .position = {side == 1 ? -4.f : 4.f, at(&Spacing::captions)},
                             .size = {64, 22}});
    }
    Place(turn, Top(at(&Spacing::turn), at(&Spacing::turnHeight)));
    const float top = at(&Spacing::board), foot = top + kBoardSide;
    const RectBox board = Box::At(Box::kTop, {kBoardSide, kBoardSide}, {0, top});
    Place(holder, board);
    Place(places, board);
    for (int colour = 0; colour < kColours; ++colour) {
      Node* chip = names[colour].Get();
      if (!chip) continue;
      RectBox box = chip->Box();
      box.position.y = YardCentre(colour).y < 7 ? top - at(&Spacing::nameAbove) : foot + at(&Spacing::nameBelow);
      chip->SetBox(box);
    }
    Place(roll, Top(foot + at(&Spacing::roll), theme::kTouch, 70));
    Place(notice, Top(foot + at(&Spacing::notice), 22));
  }
  static void Place(const Ref<Node>& node, const RectBox& box) {
    if (Node* placed = node.Get()) placed->SetBox(box);
  }
};

void DrawSquares(Node& board) {
  Node& layer = Child(board, "Squares", RectBox::Fill());
  for (int colour = 0; colour < kColours; ++colour) {
    // Each colour draws the part of the track from its start to the next colour's, and its own column.
    for (int position = 1; position <= legacy::kSquaresBetweenStarts; ++position) {
      Node& square =
          Child(layer, "Square", RectBox::Centred({kCell - 2, kCell - 2}, Place(PathCell(colour, position))));
      Art(square, "art/race/square", position == 1 ? kColour[colour] : kTrackSquare);
      if (legacy::IsSafeSquare(position) && position != 1) {
        Node& star = Child(square, "Star", RectBox::Fill(4));
        Art(star, "art/icons/star", Color::Hex(0xB8A27C));
      }
    }
    for (int position = legacy::kHomeColumn; position < legacy::kFinish; ++position) {
      Node& square = Child(layer, "Home", RectBox::Centred({kCell - 2, kCell - 2}, Place(PathCell(colour, position))));
      Art(square, "art/race/square", kColour[colour]);
    }
    Node& yard = Child(layer, "Yard", RectBox::Centred({kCell * 6 - 4, kCell * 6 - 4}, Place(YardCentre(colour))));
    Art(yard, "art/race/yard", kColour[colour]);
    Node& inside = Child(yard, "Spots", RectBox::Centred({kCell * 4.3f, kCell * 4.3f}));
    Art(inside, "art/race/spots");
  }
  Node& centre = Child(layer, "Finish", RectBox::Centred({kCell * 3, kCell * 3}, Place({7, 7})));
  Art(centre, "art/race/centre");
}

// Each path's squares as ordered markers, and each colour's start spots, in the frame the pins share.
void PathsAndStarts(Node& board, legacy::Game& game) {
  for (int colour = 0; colour < kColours; ++colour) {
    Node& path = Child(board, "Path_" + std::to_string(colour + 1), RectBox::Fill());
    for (int position = 1; position <= legacy::kFinish; ++position)
      Child(path, "Square" + std::to_string(position),
            RectBox::Centred({kCell, kCell}, Place(PathCell(colour, position))));
    game.wayPointList[colour] = path.Self();
    Node& starts = Child(board, "initPos_" + std::to_string(colour + 1), RectBox::Fill());
    const Vec2 centre = YardCentre(colour);
    const Vec2 offsets[kPinsPerColour] = {{-1.3f, -1.3f}, {1.3f, -1.3f}, {-1.3f, 1.3f}, {1.3f, 1.3f}};
    for (int pin = 0; pin < kPinsPerColour; ++pin)
      Child(starts, "Start" + std::to_string(pin),
            RectBox::Centred({kCell, kCell}, Place({centre.x + offsets[pin].x, centre.y + offsets[pin].y})));
  }
}

void RulesPanel(Node& column, Texts& texts, legacy::Game& game, ui::Button*& close) {
  Popup popup = MakePopup(column, "RaceRulesPanel");
  TextLine(*popup.card, texts, "raceRulesTitleTxt",
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
  for (const char* line : {"raceRulesQuizTxt", "raceRulesStartTxt", "raceRulesCaptureTxt", "raceRulesWinTxt"})
    TextLine(*popup.card, texts, line, {.size = theme::kCaptionSize});
  close = &PrimaryButton(*popup.card, texts, "gotItTxt");
  game.rulesTutorialHolder = popup.root->Self();
}

Node& Column(Node& table, const std::string& name, float from, float to, HorizontalAlignment align) {
  Node& column = Child(
      table, name,
      {.anchorMin = {from, 0}, .anchorMax = {to, 1}, .pivot = Box::kTopLeft, .position = {0, 30}, .size = {0, -30}});
  for (int i = 0; i < kRowsShown; ++i) {
    // One line to a row: a long name shrinks into it rather than running into the next.
    auto& row = PlainLabel(column, "Row",
                           {.size = theme::kBodySize, .style = FontStyle::Bold, .align = align, .bestFit = true});
    row.wrap = false;
    row.minSize = theme::kSmallSize;
    row.GetNode().SetBox(Top(24.f * static_cast<float>(i), 22, 0));
    row.GetNode().Hide();
  }
  return column;
}

void EndPanel(Node& column, Texts& texts, legacy::Game& game, ui::Button*& again, ui::Button*& share) {
  Popup popup = MakePopup(column, "RaceOverPanel");
  Node& card = *popup.card;
  Picture(card, "Trophy", "art/icons/trophy", {0, 64}).color = theme::kAction;
  TextLine(card, texts, "raceOverTitleTxt",
           {.size = theme::kHeadingSize + 4, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
  Node& table = Child(card, "Leaderboard", {});
  table.SetSize({0, 130});
  Node& header = Child(table, "Header", Top(0, 24, 0));
  const LabelOptions head{.size = theme::kCaptionSize, .color = theme::kInkSoft, .style = FontStyle::Bold};
  TextLine(header, texts, "placeTxt", head).GetNode().SetBox(Box::Between({0, 0}, {0.2f, 1}));
  TextLine(header, texts, "playerTxt", head).GetNode().SetBox(Box::Between({0.2f, 0}, {0.7f, 1}));
  LabelOptions right = head;
  right.align = HorizontalAlignment::Right;
  TextLine(header, texts, "scoreTxt", right).GetNode().SetBox(Box::Between({0.7f, 0}, {1, 1}));
  game.miniLeaderboardPositionsHolder = Column(table, "Places", 0, 0.2f, HorizontalAlignment::Left).Self();
  game.miniLeaderboardNamesHolder = Column(table, "Names", 0.2f, 0.7f, HorizontalAlignment::Left).Self();
  game.miniLeaderboardScoresHolder = Column(table, "Scores", 0.7f, 1, HorizontalAlignment::Right).Self();
  again = &PrimaryButton(card, texts, "playAgainTxt");
  share = &SecondaryButton(card, texts, "shareTxt");
  game.gameQuitBtn = again->GetNode().Self();
  game.shareBtn = share->GetNode().Self();
  game.endSessionUIObj = popup.root->Self();
  Node& stars = Child(column, "Celebration", RectBox::Fill());
  auto& sheet = Art(stars, "art/match/celebration");
  sheet.preserveAspect = true;
  stars.Hide();
  game.starSheetObj = stars.Self();
}

// A name chip by each yard, with the medal of its place and the marker of a player who has left.
void Names(Node& column, Texts& texts, legacy::Game& game) {
  game.winMedalPosObj.assign(kColours, {});
  game.gameLeftImgList.assign(kColours, {});
  for (int colour = 0; colour < kColours; ++colour) {
    const Vec2 yard = YardCentre(colour);
    const bool top = yard.y < 7, left = yard.x < 7;
    Node& chip = Child(column, "Name" + std::to_string(colour + 1),
                       {.anchorMin = {left ? 0.f : 0.5f, 0},
                        .anchorMax = {left ? 0.5f : 1.f, 0},
                        .pivot = Box::kTop,
                        .position = {0, top ? kBoardTop - 40 : kBoardTop + kBoardSide + 6},
                        .size = {-20, 34}});
    Sliced(chip, "art/ui/card", theme::kChip);
    Node& dot = Child(chip, "Colour", Box::Around(Box::kLeft, {18, 18}, {18, 0}));
    Art(dot, "art/race/pin", kColour[colour]);
    auto& name = PlainLabel(
        chip, "Label", {.size = theme::kBodySize, .color = theme::kOnNight, .style = FontStyle::Bold, .bestFit = true});
    name.GetNode().SetBox(Box::Inside(34, 3, 36, 3));
    name.wrap = false;
    name.minSize = theme::kSmallSize;  // a long name shrinks no further than legible
    game.playernamesTextbox[colour] = name.Self<Label>();
    Node& medal = Child(chip, "Medal", Box::Around(Box::kRight, {28, 28}, {-18, 0}));
    medal.Add<Image>().pointerTarget = false;
    medal.Hide();
    game.winMedalPosObj[colour] = medal.Self();
    // A player who has left: the chip says so in place of the name.
    Node& gone = Child(chip, "Left", RectBox::Fill());
    Sliced(gone, "art/ui/card", theme::kChip);
    auto& notice = TextLine(gone, texts, "playerLeftTxt",
                            {.size = theme::kCaptionSize,
                             .color = theme::kWrong,
                             .style = FontStyle::Bold,
                             .align = HorizontalAlignment::Centre});
    notice.GetNode().SetBox(RectBox::Fill());
    gone.Hide();
    game.gameLeftImgList[colour] = gone.Self();
  }
}
}  // namespace

void RegisterRacePinTemplates(Device& device) {
  for (int colour = 0; colour < kColours; ++colour) {
    const std::string name = "Pins_Player" + std::to_string(colour + 1);
    if (device.HasTemplate(name)) continue;
    device.RegisterTemplate(name, [colour, name](Device& device, Node* parent) -> Node& {
      Node& group = device.CreateNode(name, parent);
      group.SetBox(RectBox::Fill());
      for (int pin = 0; pin < kPinsPerColour; ++pin) {
        Node& node = device.CreateNode(std::string(1, legacy::ColourLetter(colour)) + std::to_string(pin), &group);
        node.SetBox(RectBox::Centred({kPinSize + 10, kPinSize + 10}));
        Node& marker = device.CreateNode("Highlight", &node);
        marker.SetBox(RectBox::Fill(-3));
        Art(marker, "art/ui/ring", theme::kAction);
        marker.Hide();
        Node& face = device.CreateNode("Face", &node);
        face.SetBox(RectBox::Fill(3));
        auto& image = Art(face, "art/race/pin", kColour[colour]);
        // The whole pin takes the press, a little wider than it looks.
        auto& hit = node.Add<Image>();
        hit.color = {1, 1, 1, 0};
        auto& button = node.Add<Button>();
        button.target = image.Self<Graphic>();
        button.pressedScale = 0.9f;
      }
      return group;
    });
  }
}

RaceBoard BuildRaceBoard(Device& device, Texts& texts, bool alone) {
  RaceBoard race;
  Node& root = device.CreateNode("MyLudoCanvas");
  auto& canvas = root.Add<Canvas>();
  canvas.matchHeight = 1;
  canvas.minScale = theme::kMinScale;
  canvas.sortOrder = kRaceSortOrder;
  race.canvas = &root;
  Node& back = Child(root, "Background", RectBox::Fill());
  back.Add<Image>().sprite = BuiltInResources::SpriteOf("art/background");
  Node& column = Child(root, "Column", Box::Column(390));

  auto& game = root.Add<legacy::Game>();
  auto& player = root.Add<legacy::Player>();
  auto& manager = root.Add<legacy::Manager>();
  auto& kill = root.Add<legacy::Kill>();
  auto& win = root.Add<legacy::Win>();
  game.manager = manager.Self<legacy::Manager>();
  game.kill = kill.Self<legacy::Kill>();
  game.win = win.Self<legacy::Win>();
  player.game = game.Self<legacy::Game>();
  player.manager = manager.Self<legacy::Manager>();
  manager.game = game.Self<legacy::Game>();
  manager.player = player.Self<legacy::Player>();
  manager.playsAlone = alone;
  kill.gameRef = game.Self<legacy::Game>();
  win.game = game.Self<legacy::Game>();
  win.manager = manager.Self<legacy::Manager>();
  race.game = &game;
  race.player = &player;
  race.manager = &manager;
  if (alone) {
    auto& computer = root.Add<legacy::Vspc>();
    computer.game = game.Self<legacy::Game>();
    computer.player = player.Self<legacy::Player>();
  }

  // The race's sounds: the die, a pin's steps, a pin leaving its start, the end; a capture's is the Kill's.
  Node& sounds = Child(root, "Sounds", {});
  auto source = [&](const char* name, const char* clip) {
    auto& played = Child(sounds, name, {}).Add<SoundSource>();
    played.clip = BuiltInResources::Sound(clip);
    return played.Self<SoundSource>();
  };
  game.audioDICE = source("Dice", "sounds/dice_roll");
  game.audioJump = source("Jump", "sounds/pin_step");
  game.audioJump1 = source("Jump1", "sounds/pin_out");
  game.gameWinAudio = source("Win", "sounds/win");
  kill.audioKill = source("Kill", "sounds/capture");

  // The turn's clock, when the relay's object does not carry one already.
  if (!device.FindComponent<match::PlayerTurnTimer>(true)) Child(root, "TurnClock", {}).Add<match::PlayerTurnTimer>();

  race.leave = &Pill(column, texts, alone ? "raceMenuTxt" : "leaveTxt", false);
  Button& rules = Pill(column, texts, "rulesTxt", true);
  auto& turn = PlainLabel(column, "TurnStatus",
                          {.size = theme::kHeadingSize,
                           .color = theme::kAction,
                           .style = FontStyle::Bold,
                           .align = HorizontalAlignment::Centre});
  turn.GetNode().SetBox(Top(70, 36));
  manager.turnStatusText = turn.Self<Label>();
  // The kind of race and how many play it, small between the pills: "VSPer" and "3", say.
  const LabelOptions caption{.size = theme::kCaptionSize,
                             .color = theme::kOnNightSoft,
                             .style = FontStyle::Bold,
                             .align = HorizontalAlignment::Right};
  auto& mode = PlainLabel(column, "Mode", caption);
  mode.GetNode().SetBox({.anchorMin = Box::kTop,
                         .anchorMax = Box::kTop,
                         .pivot = Box::kTopRight,
                         .position = {-4, 31},
                         .size = {64, 22}});
  LabelOptions left = caption;
  left.align = HorizontalAlignment::Left;
  auto& count = PlainLabel(column, "Players", left);
  count.GetNode().SetBox(
      {.anchorMin = Box::kTop, .anchorMax = Box::kTop, .pivot = Box::kTopLeft, .position = {4, 31}, .size = {64, 22}});
  race.mode = &mode;
  race.count = &count;

  // The board, its squares, its paths and its start spots in one frame, which the pins join.
  const RectBox boardBox = Box::At(Box::kTop, {kBoardSide, kBoardSide}, {0, kBoardTop});
  Node& holder = Child(root, "Board_Holder", boardBox);
  Node& edge = Child(holder, "Edge", RectBox::Fill(-6));
  Sliced(edge, "art/ui/card", kBoardEdge);
  Node& board = Child(holder, "BoardImg", RectBox::Fill());
  Sliced(board, "art/ui/card", kBoardFace);
  DrawSquares(board);
  PathsAndStarts(board, game);

  // The die stands in the yard of the player whose turn it is.
  for (int id = 1; id <= 6; ++id) {
    const int colour = (id - 1) % kColours;
    Node& spot = Child(holder, "DieSpot" + std::to_string(id),
                       RectBox::Centred({kDieSize, kDieSize}, Place(YardCentre(colour))));
    game.postour.push_back(spot.Self());
  }
  Node& die = Child(holder, "Dice", RectBox::Centred({kDieSize, kDieSize}));
  Art(die, "art/race/die_3");
  game.Dice = die.Self();
  // A roll tumbles the die twice round with a bounce; the face shuffles meanwhile.
  die.Add<Animator>().triggers[legacy::Game::kDiceFaceTrigger] = [](Node& node) {
    KillTweens(node);
    node.localRotation = 0;
    node.localScale = {1, 1};
    RotateTo(node, 720, 0.5f).SetEase(Ease::OutQuad).OnComplete([target = node.Self()] {
      if (target) target->localRotation = 0;
    });
    PunchScale(node, 0.3f, 0.5f);
  };
  for (int face = 1; face <= 6; ++face)
    game.im.push_back(BuiltInResources::SpriteOf("art/race/die_" + std::to_string(face)));

  // Where each colour's place shows once it has finished.
  Node& places = Child(root, "winpanel", boardBox);
  for (int colour = 0; colour < kColours; ++colour) {
    const Vec2 yard = YardCentre(colour);
    Node& marker =
        Child(places, "Place" + std::to_string(colour + 1),
              RectBox::Centred({40, 40}, Place({yard.x + (yard.x < 7 ? 2 : -2), yard.y + (yard.y < 7 ? 2 : -2)})));
    Art(marker, "art/ui/disc", theme::kCard);
    auto& place = PlainLabel(
        marker, "Label", {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
    place.GetNode().SetBox(RectBox::Fill());
    marker.Hide();
  }
  Names(column, texts, game);

  Button& roll = PrimaryButton(column, texts, "rollDiceTxt");
  roll.GetNode().SetBox(Top(kBoardTop + kBoardSide + 56, theme::kTouch, 70));
  player.buttonBounceDice = roll.Self<Button>();
  race.roll = &roll;
  // While the die is the player's to roll, its button swells gently to say so.
  auto& attention = roll.GetNode().Add<Animator>();
  attention.idle = [](Node& node) { PunchScale(node, 0.06f, 0.9f).SetLoops(-1); };
  attention.rest = [](Node& node) { node.localScale = {1, 1}; };
  Ref<legacy::Game> gameRef = game.Self<legacy::Game>();
  roll.onClick.Add([gameRef] {
    if (gameRef) gameRef->buttondice();
  });
  auto& notice = PlainLabel(column, "Notice",
                            {.size = theme::kCaptionSize,
                             .color = theme::kOnNightSoft,
                             .style = FontStyle::Bold,
                             .align = HorizontalAlignment::Centre});
  notice.GetNode().SetBox(Top(kBoardTop + kBoardSide + 116, 22));
  win.winnerNameText = notice.Self<Label>();

  ui::Button* rulesClose = nullptr;
  RulesPanel(column, texts, game, rulesClose);
  ui::Button* again = nullptr;
  ui::Button* share = nullptr;
  EndPanel(column, texts, game, again, share);
  rules.onClick.Add([gameRef] {
    if (gameRef) gameRef->ShowHideRules(true);
  });
  rulesClose->onClick.Add([gameRef] {
    if (gameRef) gameRef->ShowHideRules(false);
  });
  Ref<legacy::Manager> managerRef = manager.Self<legacy::Manager>();
  auto leaveOrMenu = [gameRef, managerRef, alone] {
    if (alone && managerRef) managerRef->Menu();
    if (!alone && gameRef) gameRef->LeaveCurrentRoomGame();
  };
  race.leave->onClick.Add(leaveOrMenu);
  again->onClick.Add(leaveOrMenu);
  // Over the board and its end panel: the message of a lost connection, whose OK leads back to the lobby as
  // the leave button does.
  if (!alone) {
    const ConnectionLostMessage lost = MakeConnectionLostPanel(column, texts);
    root.Add<legacy::RoomWatch>().connectionLostPanel = lost.root->Self();
    lost.ok->onClick.Add(leaveOrMenu);
  }
  auto& fit = root.Add<RaceFit>();
  fit.pills[0] = race.leave->GetNode().Self();
  fit.pills[1] = rules.GetNode().Self();
  fit.captions[0] = count.GetNode().Self();
  fit.captions[1] = mode.GetNode().Self();
  fit.turn = turn.GetNode().Self();
  fit.holder = holder.Self();
  fit.places = places.Self();
  fit.roll = roll.GetNode().Self();
  fit.notice = notice.GetNode().Self();
  for (int colour = 0; colour < kColours; ++colour)
    if (Node* chip = column.FindChild("Name" + std::to_string(colour + 1))) fit.names[colour] = chip->Self();
  // The panels and notices lie over the board.
  column.SetAsLastSibling();
  game.winPosMedalSprite = {
      BuiltInResources::SpriteOf("art/match/medal_1"), BuiltInResources::SpriteOf("art/match/medal_2"),
      BuiltInResources::SpriteOf("art/match/medal_3"), BuiltInResources::SpriteOf("art/icons/medal")};
  return race;
}

}  // namespace flickwell::scenes
