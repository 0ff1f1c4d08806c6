#include "support/explorer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "match/striker.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/interface.h"
#include "platform/world.h"

namespace flickwell::support {

namespace {
constexpr double kFirstMoveWithin = 3;  // seconds after the explorer comes to its device
constexpr int kMostDragSteps = 14;
constexpr int kMostBackspaces = 6;

// The control's node is where a finger at its centre lands.
bool Reachable(ui::Interface& screen, Node& node, Vec2& at) {
  at = screen.PixelCentre(node);
  // Off the screen (a menu slid out of sight) is out of a finger's reach.
  const Vec2 size = screen.OutputSize();
  if (at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y) return false;
  ui::Graphic* hit = screen.HitTest(at);
  for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent())
    if (up == &node) return true;
  return false;
}

bool HasBelow(const Node& node, const std::string& name) {
  for (const Node* child : node.Children())
    if (child->name == name || HasBelow(*child, name)) return true;
  return false;
}

bool Under(const Node& node, const std::string& name) {
  for (const Node* up = &node; up; up = up->Parent())
    if (up->name == name) return true;
  return false;
}
}  // namespace

std::vector<Node*> OpenPopups(Device& device) {
  std::vector<Node*> open;
  for (ui::Image* shade : device.FindComponents<ui::Image>()) {
    Node& node = shade->GetNode();
    Node* holder = node.FindChild("Holder");
    if (node.IsDestroying() || !holder || holder->Parent() != &node || !holder->FindChild("Card")) continue;
    open.push_back(&node);
  }
  return open;
}

std::vector<ShownControl> ReachableControls(Device& device, ui::Interface& screen) {
  std::vector<ShownControl> found;
  screen.Layout();
  for (ui::Selectable* control : device.FindComponents<ui::Selectable>()) {
    Node& node = control->GetNode();
    Vec2 at;
    if (control->Interactable() && !node.IsDestroying() && Reachable(screen, node, at)) found.push_back({&node, at});
  }
  return found;
}

bool DrawnBefore(Device& device, const Node& a, const Node& b) {
  auto path = [](const Node& node) {
    std::vector<const Node*> up;
    for (const Node* at = &node; at; at = at->Parent()) up.push_back(at);
    std::reverse(up.begin(), up.end());
    return up;
  };
  const std::vector<const Node*> pa = path(a), pb = path(b);
  if (pa.front() != pb.front()) {
    auto order = [&](const Node* root) {
      const auto* canvas = root->Get<ui::Canvas>();
      const auto& roots = device.Roots();
      const long place = std::find(roots.begin(), roots.end(), root) - roots.begin();
      return std::make_pair(canvas ? canvas->sortOrder : 0, place);
    };
    return order(pa.front()) < order(pb.front());
  }
  size_t common = 0;
  while (common + 1 < pa.size() && common + 1 < pb.size() && pa[common + 1] == pb[common + 1]) common += 1;
  // One holds the other: the parent is drawn first.
  if (common + 1 == pa.size()) return true;
  if (common + 1 == pb.size()) return false;
  return pa[common + 1]->SiblingIndex() < pb[common + 1]->SiblingIndex();
}

Explorer::Explorer(SimulatedDevices& devices, int player, std::uint64_t seed, ExploreStyle style)
    : devices(devices), player(player), random(seed), style(style) {
  nextMoveAt = devices.Server().Now() + Uniform(0, kFirstMoveWithin);
}

const std::vector<std::string>& Explorer::AwkwardTexts() {
  static const std::vector<std::string> texts = {
      "",
      std::string(400, 'W'),
      "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd9\x83\xd9\x85 \xd9\x81\xd9\x8a "
      "\xd8\xa7\xd9\x84\xd9\x84\xd8\xb9"
      "\xd8\xa8\xd8\xa9",                                               // Arabic: welcome to the game
      "abc \xd9\x84\xd8\xa7 123 \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a def",  // left to right and Arabic mixed
      "\xf0\x9f\x98\x80\xf0\x9f\x8e\xaf\xf0\x9f\x94\xa5\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",  // emoji, a skin tone
      "<b>bold</b> <color=red>red</color> <size=300>big</size> <i>",
      "tab\there\rline\nfeed\x01\x1b\x7f end",
      "e\xcc\x81\xcc\x81\xcc\x81 \xe2\x80\x8f\xe2\x80\x8e\xe2\x80\x8b zero widths",
      "\"}]; {\"a\":1} \\ %s %n {} ${x}",
      std::string(60, ' '),
  };
  return texts;
}

bool Explorer::LeftAlone(const Node& control) {
  // Leaving and the end panel's way back are the table's to take: a leave of its own plans it.
  static const char* const ways[] = {"leaveTxt", "playAgainTxt", "raceMenuTxt"};
  for (const char* way : ways)
    if (control.name == way) return true;
  if (Under(control, "ConnectionLostPanel") || Under(control, "DisconnectedPopup")) return true;
  // The answers are the bot's, which the report must carry as it gave them.
  return HasBelow(control, "AnswerText");
}

bool Explorer::LeftAloneInTheLobby(const Node& control) {
  if (LeftAlone(control)) return true;
  static const char* const steps[] = {
      "leaveRoomTxt",    "backTxt",     "BackButton",  "quitTxt",       "restartTxt",      "startGameTxt",
      "startNowTxt",     "hostRoomTxt", "joinRoomTxt", "createRoomTxt", "joinTxt",         "continueTxt",
      "raceMenuOpenTxt", "consentTxt",  "languageTxt", "campaignTxt",   "savedFormYesTxt", "savedFormNoTxt"};
  // A step's name is its button's or the button's caption's.
  const bool button = control.Get<ui::Selectable>() != nullptr;
  for (const char* step : steps)
    if (Under(control, step) || (button && HasBelow(control, step))) return true;
  return Under(control, "ContentMenu") && control.name != "closeTxt";
}

bool Explorer::Chance(double share) { return Uniform(0, 1) < share; }

double Explorer::Uniform(double low, double high) {
  const double unit = static_cast<double>(random() >> 11) * (1.0 / 9007199254740992.0);
  return low + (high - low) * unit;
}

size_t Explorer::Pick(size_t count) { return static_cast<size_t>(Uniform(0, 1) * static_cast<double>(count)) % count; }

void Explorer::Push(InputEvent event, bool sameFrameAsNext) { steps.push_back({std::move(event), sameFrameAsNext}); }

void Explorer::PushPointer(InputEvent::Kind kind, Vec2 at, bool sameFrameAsNext) {
  InputEvent event{kind};
  event.pointer = 1;
  event.position = at;
  Push(event, sameFrameAsNext);
}

void Explorer::NextMoment() {
  // Gaps spread as a person's are: mostly short, now and then long.
  const double gap = -std::log(std::max(1e-9, 1 - Uniform(0, 1))) * style.meanGapSeconds;
  nextMoveAt = devices.Server().Now() + std::min(gap, 6 * style.meanGapSeconds);
}

std::string Explorer::LastMove() const {
  if (lastMove.empty()) return "player " + std::to_string(player + 1) + "'s explorer has done nothing yet";
  return "player " + std::to_string(player + 1) + "'s explorer, at " + std::to_string(lastMoveAt) + " s: " + lastMove;
}

bool Explorer::Act(bool botBusy) {
  if (Busy()) {
    bool more = true;
    while (more && Busy()) {
      more = steps.front().sameFrameAsNext;
      // What lies under the finger may have changed since the gesture was planned (a double tap's second
      // tap on what the first uncovered): a finger going down on an answer or a way out is held back.
      const InputEvent& next = steps.front().event;
      if (next.kind == InputEvent::Kind::PointerDown && OnAWayOut(next.position)) {
        steps.clear();
        lastMove += ", held back from what now lay under its finger";
        break;
      }
      devices.InputOf(player).Push(steps.front().event);
      steps.pop_front();
    }
    return true;
  }
  const double now = devices.Server().Now();
  if (botBusy || now < nextMoveAt) return false;
  NextMoment();
  moves += 1;
  lastMoveAt = now;
  const double roll = Uniform(0, 1);
  double edge = style.frozenShare;
  // A page back from the background stays in the foreground a while before it goes again: two stays back
  // to back would be one silence past what the services wait for a page that has not said it goes away.
  if (roll < edge && now >= backInFrontAt + style.mostFrozenSeconds) {
    GoToTheBackground();
    Told();
    return true;
  }
  if (roll < (edge += style.typedShare) && TypeAwkward()) {
    Told();
    return Busy();
  }
  if (roll < (edge += style.dragShare)) {
    Drag();
    Told();
    return Busy();
  }
  if (roll < (edge += style.anywhereShare) || !TapControl()) TapAnywhere();
  Told();
  return Busy();
}

// In the device's log, so that a breach's lines show what the explorer did.
void Explorer::Told() {
  devices.On(player, [&] { Log::Info("explorer: " + lastMove); });
}

bool Explorer::TapControl() {
  struct Seen {
    Vec2 at;
    std::string name;
  };
  std::vector<Seen> seen = devices.On(player, [&] {
    std::vector<Seen> found;
    for (const ShownControl& control : ReachableControls(devices.At(player), devices.InterfaceOf(player)))
      if (!LeftAloneHere(*control.node)) found.push_back({control.at, control.node->name});
    return found;
  });
  if (seen.empty()) return false;
  const Seen& chosen = seen[Pick(seen.size())];
  // In the lobby a panel's closing button is pressed once: the device takes both taps of a double tap only
  // after they went in, and the second lands on what the closed panel uncovers, a step of the table's (the
  // waiting room's start or leave buttons).
  const bool closer =
      chosen.name == "closeTxt" || chosen.name == "gotItTxt" || chosen.name == "okTxt" || chosen.name == "skipTxt";
  const bool twice = Chance(style.doubleTapShare) && !(lobby && closer);
  PushPointer(InputEvent::Kind::PointerDown, chosen.at, true);
  PushPointer(InputEvent::Kind::PointerUp, chosen.at, twice && Chance(0.5));
  if (twice) {
    PushPointer(InputEvent::Kind::PointerDown, chosen.at, true);
    PushPointer(InputEvent::Kind::PointerUp, chosen.at);
  }
  lastMove = std::string(twice ? "tapped twice on " : "tapped ") + chosen.name;
  return true;
}

// The spot is on a way out, which the table takes on purpose.
bool Explorer::OnAWayOut(Vec2 at) {
  return devices.On(player, [&] {
    ui::Interface& screen = devices.InterfaceOf(player);
    screen.Layout();
    ui::Graphic* hit = screen.HitTest(at);
    for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent())
      if (LeftAloneHere(*up)) return true;
    return false;
  });
}

void Explorer::TapAnywhere() {
  constexpr int kTries = 8;
  Vec2 at;
  for (int tries = 0; tries < kTries; ++tries) {
    const Vec2 size = devices.On(player, [&] { return devices.InterfaceOf(player).OutputSize(); });
    at = {static_cast<float>(Uniform(0, size.x)), static_cast<float>(Uniform(0, size.y))};
    if (!OnAWayOut(at)) break;
    if (tries == kTries - 1) return;
  }
  PushPointer(InputEvent::Kind::PointerDown, at, true);
  PushPointer(InputEvent::Kind::PointerUp, at);
  lastMove =
      "tapped at (" + std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y)) + ")";
}

void Explorer::Drag() {
  struct Ends {
    Vec2 size;
    bool striker = false;
    Vec2 strikerAt;
  } ends = devices.On(player, [&] {
    Ends found;
    found.size = devices.InterfaceOf(player).OutputSize();
    if (match::Striker* striker = match::Striker::Instance.Get()) {
      found.striker = true;
      found.strikerAt = WorldToScreen(striker->GetNode().WorldPosition());
    }
    return found;
  });
  auto anywhere = [&] {
    return Vec2{static_cast<float>(Uniform(0, ends.size.x)), static_cast<float>(Uniform(0, ends.size.y))};
  };
  const bool fromStriker = ends.striker && Chance(0.5);
  const Vec2 from = fromStriker ? ends.strikerAt : anywhere();
  const Vec2 to = anywhere();
  if (OnAWayOut(from) || OnAWayOut(to)) {
    lastMove = "did not drag: it would have started or ended on a way out";
    return;
  }
  const int moves = 1 + static_cast<int>(Uniform(0, kMostDragSteps));
  PushPointer(InputEvent::Kind::PointerDown, from);
  for (int i = 1; i <= moves; ++i)
    PushPointer(InputEvent::Kind::PointerMove, Lerp(from, to, static_cast<float>(i) / static_cast<float>(moves)));
  // Now and then the finger rests a while before it lets go.
  if (Chance(0.3))
    for (int i = static_cast<int>(Uniform(5, 90)); i > 0; --i) PushPointer(InputEvent::Kind::PointerMove, to);
  PushPointer(InputEvent::Kind::PointerUp, to);
  lastMove = std::string("dragged from ") + (fromStriker ? "the striker" : "the board") + " in " +
             std::to_string(moves) + " steps";
}

bool Explorer::TypeAwkward() {
  struct Field {
    Vec2 at;
    std::string name;
  };
  std::vector<Field> fields = devices.On(player, [&] {
    std::vector<Field> found;
    ui::Interface& screen = devices.InterfaceOf(player);
    screen.Layout();
    for (ui::InputField* field : devices.At(player).FindComponents<ui::InputField>()) {
      Node& node = field->GetNode();
      Vec2 at;
      if (field->Interactable() && !node.IsDestroying() && Reachable(screen, node, at))
        found.push_back({at, node.Parent() ? node.Parent()->name : node.name});
    }
    return found;
  });
  if (fields.empty()) return false;
  const Field& field = fields[Pick(fields.size())];
  const std::vector<std::string>& texts = AwkwardTexts();
  const size_t which = Pick(texts.size());
  PushPointer(InputEvent::Kind::PointerDown, field.at, true);
  PushPointer(InputEvent::Kind::PointerUp, field.at);
  if (Chance(0.3)) {
    InputEvent erase{InputEvent::Kind::KeyDown};
    erase.key = Key::Backspace;
    for (int i = static_cast<int>(Uniform(1, kMostBackspaces)); i > 0; --i) Push(erase);
  }
  if (!texts[which].empty()) {
    InputEvent typed{InputEvent::Kind::TextTyped};
    typed.text = texts[which];
    Push(typed);
  }
  if (Chance(0.5)) {
    InputEvent enter{InputEvent::Kind::KeyDown};
    enter.key = Key::Enter;
    Push(enter);
  }
  lastMove = "typed awkward text " + std::to_string(which) + " into " + field.name;
  return true;
}

bool Explorer::TypeInAField() {
  if (!TypeAwkward()) return false;
  moves += 1;
  lastMoveAt = devices.Server().Now();
  Told();
  return true;
}

bool Explorer::CloseWhatCovers(double patienceSeconds) {
  static const char* const closers[] = {"closeTxt", "gotItTxt", "okTxt", "skipTxt"};
  std::optional<Vec2> closer = devices.On(player, [&]() -> std::optional<Vec2> {
    const std::vector<Node*> popups = OpenPopups(devices.At(player));
    if (popups.empty()) return std::nullopt;
    for (const ShownControl& control : ReachableControls(devices.At(player), devices.InterfaceOf(player))) {
      if (LeftAloneHere(*control.node)) continue;
      for (const char* name : closers)
        if (control.node->name == name) return control.at;
    }
    return std::nullopt;
  });
  const double now = devices.Server().Now();
  if (!closer) {
    coveredSince = -1;
    return false;
  }
  if (coveredSince < 0) {
    coveredSince = now;
    patience = Uniform(0, patienceSeconds);
  }
  if (now - coveredSince < patience) return false;
  coveredSince = -1;
  PushPointer(InputEvent::Kind::PointerDown, *closer, true);
  PushPointer(InputEvent::Kind::PointerUp, *closer);
  lastMove = "closed what covered its board";
  Told();
  return true;
}

void Explorer::GoToTheBackground() {
  const double seconds = Uniform(0.5, style.mostFrozenSeconds);
  devices.Freeze(player, seconds);
  backInFrontAt = devices.Server().Now() + seconds;
  lastMove = "sent its page to the background for " + std::to_string(seconds) + " s";
}

}  // namespace flickwell::support
