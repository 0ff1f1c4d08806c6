/*
 * Steps whole games in turn under the memory server's virtual clock. Play finds the earliest frame
 * due, advances the server to it and runs each device due at that moment; taps, typing and waits
 * all move time through Play. Input is queued first, then frames are played so that the game can
 * see it. A device's work runs under its heap owner number, its index plus one, while 0 is the
 * test. With a real server the same loop runs, held to the pace of the wall clock.
 */
#include "support/simulated_devices.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>

#include "content/update_api_manager.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/interface.h"
#include "support/full_disk.h"
#include "support/heap_owner.h"

namespace flickwell::support {

// Constant initialisation lets this be read even before the constructors of globals have run.
constinit thread_local int heapOwner = 0;

namespace {
// Counts the calling thread's processor time alone, so sleeping and other threads add nothing. Its
// use is in the difference of two readings.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The process id keeps test programs running side by side apart. An old folder can still have the
// same name once the system reuses an id, so it is cleared first.
std::string FreshFolder(const std::string& name) {
  static int made = 0;  // each run of devices gets folders of its own
  auto folder = std::filesystem::temp_directory_path() /
                ("flickwell-sim-" + std::to_string(getpid()) + "-" + std::to_string(++made) + "-" + name);
  std::filesystem::remove_all(folder);
  return folder.string();
}

}  // namespace

SimulatedDevices::SimulatedDevices(int count, std::uint64_t seed, std::function<void(Device&)> extraScenesIn,
                                   LinkDelays delays)
    : extraScenes(std::move(extraScenesIn)), server(seed) {
  AddGames(count, delays);
}

SimulatedDevices::SimulatedDevices(int count, const RealServer& real)
    : realServer(real.url), wallClock(true), server(1) {
  AddGames(count, {});
}

void SimulatedDevices::AddGames(int count, LinkDelays delays) {
  BuiltInResources::SetFolder(
      (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
  // What the devices log is kept for the test, not by them.
  previousSink = Log::SetSink([this](const LogLine& line) {
    const HeapOwnerScope owner(0);
    lines.push_back(line);
  });
  for (int i = 0; i < count; ++i) {
    const HeapOwnerScope owner(i + 1);
    auto game = std::make_unique<Game>(server, delays);
    game->name = "player" + std::to_string(i + 1);
    game->folder = FreshFolder(game->name);
    Start(*game);
    games.push_back(std::move(game));
  }
}

// The host is handed pointers to the Game's own input, network, workers and video, so a Game must
// stay at its address while it runs. Holding it by unique_ptr sees to that when `games` grows.
void SimulatedDevices::Start(Game& game) {
  const HeapOwnerScope owner(OwnerOf(game));
  app::GameHostSetup setup;
  setup.name = game.name;
  setup.dataFolder = game.folder;
  setup.server = realServer.empty() ? "http://rooms.test" : realServer;
  setup.input = &game.input;
  setup.textInput = &game.keyboard;
  // Null: the back end's own sockets and HTTP.
  setup.network = realServer.empty() ? &game.network : nullptr;
  setup.workers = &game.workers;
  setup.video = &game.video;
  game.game = std::make_unique<app::GameHost>(setup);
  ++game.starts;
  // Nobody looks at these screens: they are laid out for hit testing, and not drawn.
  game.game->Interface().SetPaintingWithoutRenderer(false);
  // Its frames must not depend on how busy this machine is, or a seed would not replay its session.
  game.game->GetDevice().Run([] { content::UpdateAPIManager::WriteSoManyFilesAFrame(4); });
  if (extraScenes) {
    Device& device = game.game->GetDevice();
    device.Run([&] { extraScenes(device); });
  }
}

void SimulatedDevices::RestartGame(int player) {
  Game& game = *games[player];
  {
    const HeapOwnerScope owner(OwnerOf(game));
    const FullDisk disk(game.diskFull);
    // The old host has to go first: Start would otherwise build the new one on the same folder
    // while the old one still lives.
    game.game.reset();
  }
  game.network.Restore();
  Start(game);
  game.nextFrame = server.Now() + game.frameSeconds;
}

SimulatedDevices::~SimulatedDevices() {
  for (auto& game : games) {
    const HeapOwnerScope owner(OwnerOf(*game));
    // The game ends before its folder is removed, and the log sink is put back after the loop, so
    // that what a game logs while closing is still kept.
    game->game.reset();
    std::filesystem::remove_all(game->folder);
  }
  Log::SetSink(previousSink);
}

void SimulatedDevices::SetFrameRate(int player, double framesPerSecond) {
  Game& game = *games[player];
  // The rate must be above zero. The next frame is then due one new frame length from now: 0.05 s
  // at 20 frames a second.
  game.frameSeconds = 1 / framesPerSecond;
  game.nextFrame = server.Now() + game.frameSeconds;
}

int SimulatedDevices::OwnerOf(const Game& game) const {
  for (size_t i = 0; i < games.size(); ++i)
    if (games[i].get() == &game) return static_cast<int>(i) + 1;
  // With two games in the list, the third starts as owner 3, the number it keeps once it is added.
  return static_cast<int>(games.size()) + 1;  // being started, not yet in the list
}

void SimulatedDevices::FrameOf(Game& game) {
  const HeapOwnerScope owner(OwnerOf(game));
  const FullDisk disk(game.diskFull);
  const double before = ThreadCpuSeconds();
  // After a freeze of 5 s at 60 frames a second this frame covers about 5.017 s. The gap is then
  // cleared, or later frames would cover it again.
  game.game->Frame(game.frameSeconds + game.frozenFor);
  game.frozenFor = 0;
  game.lastFrameCpu = ThreadCpuSeconds() - before;
}

void SimulatedDevices::Play(double seconds) {
  // A frame due within this of the end still belongs to this call, so that sixty calls of a sixtieth
  // play sixty frames.
  constexpr double kSlack = 1e-9;
  const double end = server.Now() + seconds;
  while (true) {
    // Starts past the end, so that the loop stops when there are no games.
    double next = end + 1;
    for (const auto& game : games) next = std::min(next, game->nextFrame);
    if (next > end + kSlack) break;
    if (next > server.Now()) server.Advance(next - server.Now());
    // Devices due at the same moment frame in player order. From a common start, a thirtieth of a
    // second gives a device at 60 frames a second two frames and one at 30 a single frame.
    for (auto& game : games)
      if (game->nextFrame <= next + kSlack) {
        FrameOf(*game);
        game->frames += 1;
        // Counted on from the due time rather than from the clock, so that the slack doesn't build
        // up into drift.
        game->nextFrame += game->frameSeconds;
      }
    if (wallClock) KeepPace();
  }
  // The time after the last frame passes on the server too, so calls shorter than a frame add up.
  if (end > server.Now()) server.Advance(end - server.Now());
  if (afterPlay) {
    // A check that plays on its own would come back here.
    const auto told = std::exchange(afterPlay, nullptr);
    told();
    // A check that has set another one while it ran keeps its replacement.
    if (!afterPlay) afterPlay = told;
  }
}

void SimulatedDevices::Freeze(int player, double seconds) {
  Game& game = *games[player];
  game.nextFrame += seconds;
  game.frozenFor += seconds;
  // Freezes add up: 5 s at clock 10 and 3 s more at clock 12 last until 18.
  game.frozenUntil = std::max(game.frozenUntil, server.Now()) + seconds;
}

void SimulatedDevices::PlayFramesOf(int player, int frames) {
  // The other devices play on meanwhile. A device at 15 frames a second takes about four rounds
  // for one frame, and a frozen one runs until its freeze is over.
  const long long target = games[player]->frames + frames;
  while (games[player]->frames < target) Play(kFrameSeconds);
}

void SimulatedDevices::KeepPace() {
  using Clock = std::chrono::steady_clock;
  const auto now = Clock::now();
  if (!pacing) {
    pacing = true;
    paceFrom = now;
    paceFromServer = server.Now();
  }
  // When the server is 2 s past the anchor and the wall clock 1.9 s, this sleeps 0.1 s. At 2.1 s
  // it doesn't sleep, and the lag can still be made up; at 2.3 s the anchor moves.
  const auto due = paceFrom + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(server.Now() - paceFromServer));
  // A machine too busy to keep up plays on from where it is, rather than rushing frames to catch up.
  if (now - due > kMostBehind) {
    paceFrom = now;
    paceFromServer = server.Now();
    return;
  }
  std::this_thread::sleep_until(due);
}

bool SimulatedDevices::PlayUntil(const std::function<bool()>& done, double maxSeconds) {
  // `done` is first asked after one step, so a limit of zero gives false without asking.
  for (double left = maxSeconds; left > 0; left -= kFrameSeconds) {
    Play(kFrameSeconds);
    if (done()) return true;
  }
  return false;
}

Node* SimulatedDevices::Find(int player, const std::string& name) {
  return On(player, [&] { return At(player).Find(name); });
}

bool SimulatedDevices::Reaches(int player, Node& node, Vec2* at, std::string* blocker) {
  ui::Interface& interface = games[player]->game->Interface();
  bool reachable = false;
  On(player, [&] {
    // Positions must be up to date before the centre is taken and tested.
    interface.Layout();
    const Vec2 centre = interface.PixelCentre(node);
    if (at) *at = centre;
    ui::Graphic* hit = interface.HitTest(centre);
    if (hit && blocker) *blocker = hit->GetNode().name;
    // A hit on a descendant counts as well, such as the caption inside a button.
    for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent()) reachable = reachable || up == &node;
  });
  return reachable;
}

bool SimulatedDevices::Tap(int player, Node& node) {
  auto& game = *games[player];
  std::string blocker;
  Vec2 at;
  if (!Reaches(player, node, &at, &blocker)) {
    lines.push_back({LogLevel::Warning, "player" + std::to_string(player + 1),
                     "a tap on " + node.name + " would not reach it: " + (blocker.empty() ? "nothing" : blocker) +
                         " is in the way"});
    return false;
  }
  // Press and release are queued together, before a frame is played. True means that the tap was
  // sent to a point the node holds, not that the game acted on it.
  game.input.Push({InputEvent::Kind::PointerDown, 1, at});
  game.input.Push({InputEvent::Kind::PointerUp, 1, at});
  PlayFramesOf(player);
  return true;
}

bool SimulatedDevices::Tap(int player, const std::string& name) {
  Node* node = Find(player, name);
  return node && Tap(player, *node);
}

void SimulatedDevices::Type(int player, const std::string& text) {
  InputEvent event{InputEvent::Kind::TextTyped};
  event.text = text;
  games[player]->input.Push(event);
  PlayFramesOf(player);
}

void SimulatedDevices::Key(int player, flickwell::Key key) {
  InputEvent event{InputEvent::Kind::KeyDown};
  event.key = key;
  games[player]->input.Push(event);
  PlayFramesOf(player);
}

bool SimulatedDevices::Fill(int player, Node& field, const std::string& text) {
  if (!Tap(player, field)) return false;
  Type(player, text);
  return true;
}

bool SimulatedDevices::Logged(int player, const std::string& part) const {
  // The whole channel name must match, so player1 doesn't pick up the lines of player10. Lines
  // from before a restart count too, as the name stays.
  std::string channel = "player" + std::to_string(player + 1);
  for (const auto& line : lines)
    if (line.channel == channel && line.message.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace flickwell::support
