#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/native/ffmpeg_video.h"
#include "platform/native/null_text_input.h"
#include "support/heap_owner.h"
#include "support/memory_network.h"

namespace flickwell::support {

// Any number of whole headless games, each with the real scenes, its own data folder and network,
// and the real room service between them, stepped in turn under one virtual clock. A bot acts as a
// player does: it taps what it sees, through the interface's hit testing, and types.
class SimulatedDevices {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;

  // `extraScenes` runs on each device after its own scenes are registered (a test's stand-ins).
  // `delays` is what every device's link to the server adds to each message.
  explicit SimulatedDevices(int count, std::uint64_t seed = 1, std::function<void(Device&)> extraScenes = {},
                            LinkDelays delays = {});
  // Devices that meet a game running elsewhere (in a browser, say) on a real server, over this machine's
  // own sockets and HTTP, played at the pace of the wall clock. The memory server stays unused but keeps
  // the clock that the bots read.
  struct RealServer {
    std::string url;  // http://host:port
  };
  SimulatedDevices(int count, const RealServer& real);
  ~SimulatedDevices();

  int Count() const { return static_cast<int>(games.size()); }
  Device& At(int player) { return games[player]->game->GetDevice(); }
  MemoryServer& Server() { return server; }
  MemoryNetwork& NetworkOf(int player) { return games[player]->network; }
  // What the player's finger does, for gestures that a tap doesn't cover: drags, and presses held.
  InputQueue& InputOf(int player) { return games[player]->input; }
  ui::Interface& InterfaceOf(int player) { return games[player]->game->Interface(); }

  // Every device frames at its own rate (60 a second unless set), the server's clock running between.
  void Play(double seconds);
  void SetFrameRate(int player, double framesPerSecond);
  // Plays until the player's device has framed this many more times: what a tap or a key needs to be seen.
  void PlayFramesOf(int player, int frames = 1);
  // The device's disk is full: from its next frame on, every file it writes fails; false empties it.
  void SetDiskFull(int player, bool full) { games[player]->diskFull = full; }
  // The device's page goes to the background: it frames no more for this long, then goes on with one
  // frame that covers the gap, as a phone's browser does when the page comes back.
  void Freeze(int player, double seconds);
  bool Frozen(int player) const { return server.Now() < games[player]->frozenUntil; }
  // How often this player's game has been started: a restart makes every object of the old one go.
  int Starts(int player) const { return games[player]->starts; }
  // The device's game ends, as a player closing it does, and starts again on the same data folder.
  void RestartGame(int player);
  // The frames the player's device has played so far.
  long long Frames(int player) const { return games[player]->frames; }
  // The processor time of the player's last frame, in seconds.
  double LastFrameCpuSeconds(int player) const { return games[player]->lastFrameCpu; }
  // Told after every call of Play, once the devices have framed: a table's checks that hold at every moment
  // follow the purposeful steps through the lobby this way.
  std::function<void()> afterPlay;
  // Plays until `done` holds (checked after each frame, with every device current in turn) or the time is up.
  bool PlayUntil(const std::function<bool()>& done, double maxSeconds);

  // Runs `work` as the given device.
  template <class Work>
  auto On(int player, Work work) {
    const HeapOwnerScope owner(player + 1);
    Device& device = At(player);
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
      device.Run([&] { work(); });
    } else {
      Result result{};
      device.Run([&] { result = work(); });
      return result;
    }
  }

  // An active object by name on the device, or null.
  Node* Find(int player, const std::string& name);
  // A press and release at the element's centre, as a finger would; false when something else
  // (a popup, another screen) is what the finger would hit.
  // Whether a tap at the node's centre would reach it now; where, and what is on top there.
  bool Reaches(int player, Node& node, Vec2* at = nullptr, std::string* blocker = nullptr);
  bool Tap(int player, Node& node);
  bool Tap(int player, const std::string& name);
  void Type(int player, const std::string& text);
  void Key(int player, Key key);
  // Taps the field and types into it.
  bool Fill(int player, Node& field, const std::string& text);

  // What every device logged, in order.
  const std::vector<LogLine>& Lines() const { return lines; }
  bool Logged(int player, const std::string& part) const;

 private:
  struct Game {
    Game(MemoryServer& server, LinkDelays delays) : network(server, delays) {}
    MemoryNetwork network;
    NullTextInput keyboard;
    InputQueue input;
    // Downloads decode and write at once, and videos play in lockstep, so that a seed always plays the same
    // match.
    InlineWorkers workers;
    FfmpegVideo video{true};
    std::string folder;
    std::string name;
    std::unique_ptr<app::GameHost> game;
    double lastFrameCpu = 0;
    double frameSeconds = kFrameSeconds;
    double nextFrame = kFrameSeconds;  // on the server's clock
    double frozenFor = 0;              // the next frame covers this gap too
    double frozenUntil = -1;           // on the server's clock
    bool diskFull = false;
    int starts = 0;
    long long frames = 0;
  };
  void AddGames(int count, LinkDelays delays);
  void Start(Game& game);
  void FrameOf(Game& game);
  int OwnerOf(const Game& game) const;  // its heap owner
  void KeepPace();
  std::function<void(Device&)> extraScenes;
  std::string realServer;  // empty: the memory server
  // On the wall clock: where it and the server's clock stood when the pace was last taken up.
  static constexpr std::chrono::milliseconds kMostBehind{250};
  bool wallClock = false;
  bool pacing = false;
  std::chrono::steady_clock::time_point paceFrom;
  double paceFromServer = 0;
  MemoryServer server;
  std::vector<std::unique_ptr<Game>> games;
  std::vector<LogLine> lines;
  LogSink previousSink;
};

}  // namespace flickwell::support
