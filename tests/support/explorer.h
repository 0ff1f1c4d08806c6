#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui/interface.h"
#include "support/simulated_devices.h"

namespace flickwell::support {

// The popups that stand open on the device, lowest first: dimmed full-screen layers holding a card, each of
// which must take every tap over what lies under it. Run it as the device.
std::vector<Node*> OpenPopups(Device& device);
// The controls of the device that a finger at their centre would press, with where that is. Run it as the
// device.
struct ShownControl {
  Node* node;
  Vec2 at;
};
std::vector<ShownControl> ReachableControls(Device& device, ui::Interface& screen);
// The interface draws `a` before `b`, so that `b` lies over it: by their canvases' sort order and order
// among the roots, then by their order in the canvas's tree. Run it as the device.
bool DrawnBefore(Device& device, const Node& a, const Node& b);

// How often an explorer does something odd, and how long its page may sit in the background.
struct ExploreStyle {
  double meanGapSeconds = 4;     // between its odd moves, on average
  double mostFrozenSeconds = 8;  // a page in the background at most this long
  double frozenShare = 0.06;     // of its odd moves
  double typedShare = 0.12;      // types an awkward text into a field it sees
  double dragShare = 0.18;       // drags anywhere on the board, the striker too
  double anywhereShare = 0.10;   // taps where no control may be
  double doubleTapShare = 0.15;  // of its control taps, a second tap on the same spot a frame later
};

// The odd side of a player, beside the purposeful bot at the same device: now and then it presses any
// control that its screen shows enabled and reachable, taps twice, taps where nothing is, drags anywhere
// (the striker too, at any moment of a turn), types awkward texts into any field it sees (empty, very long,
// right to left, emoji, markup, control characters) and sends its page to the background for a while. It
// acts through the same input as a finger does, and a seed replays its moves.
class Explorer {
 public:
  Explorer(SimulatedDevices& devices, int player, std::uint64_t seed, ExploreStyle style = {});

  // One frame: goes on with its gesture under way, or starts an odd move once its moment has come and the
  // purposeful bot is between gestures (`botBusy` false). True when the frame was the explorer's.
  bool Act(bool botBusy);
  bool Busy() const { return !steps.empty(); }
  // What it did last and when, for a breach's note.
  std::string LastMove() const;
  int Moves() const { return moves; }
  // A player who wants to play on closes a panel that covers its board once it has looked long enough:
  // true when it pressed the panel's closing button.
  bool CloseWhatCovers(double patienceSeconds);
  // An awkward text typed into a field that its screen shows, now, as a player fiddling with a form does;
  // false when no field is shown. The gesture is under way: play it out with Act.
  bool TypeInAField();

  // The controls that an explorer leaves alone: the ways out of a game, which its table takes on purpose.
  static bool LeftAlone(const Node& control);
  // In the lobby it leaves alone besides the steps that its table takes there on purpose: the ways out
  // (leaving a room, the back arrows, quitting), hosting, joining and starting, the form's consent, language
  // and campaign, and the choices inside the content menu, which it may open and close.
  static bool LeftAloneInTheLobby(const Node& control);
  // While its device waits in the lobby (or, off, in a game).
  void InTheLobby(bool on) { lobby = on; }
  // Its page was sent to the background by a step of its table and is back in front at `at`: it stays in
  // front a while before the explorer sends it away again, as after its own stays.
  void AwayUntil(double at) { backInFrontAt = std::max(backInFrontAt, at); }
  bool LeftAloneHere(const Node& control) const { return lobby ? LeftAloneInTheLobby(control) : LeftAlone(control); }
  // The awkward texts that it types.
  static const std::vector<std::string>& AwkwardTexts();

 private:
  struct Step {
    InputEvent event;
    bool sameFrameAsNext = false;
  };
  bool Chance(double share);
  double Uniform(double low, double high);
  size_t Pick(size_t count);
  void Push(InputEvent event, bool sameFrameAsNext = false);
  void PushPointer(InputEvent::Kind kind, Vec2 at, bool sameFrameAsNext = false);
  void NextMoment();

  bool TapControl();
  void TapAnywhere();
  void Drag();
  bool TypeAwkward();
  void GoToTheBackground();
  void Told();
  bool OnAWayOut(Vec2 at);

  SimulatedDevices& devices;
  int player;
  std::mt19937_64 random;
  ExploreStyle style;
  std::deque<Step> steps;
  double nextMoveAt = 0;
  int moves = 0;
  std::string lastMove;
  double coveredSince = -1;
  double patience = 0;
  double lastMoveAt = 0;
  double backInFrontAt = -1e9;  // when its page last came back from the background
  bool lobby = false;
};

}  // namespace flickwell::support
