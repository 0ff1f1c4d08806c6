#include "support/simulated_devices.h"

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/interface.h"

namespace flickwell::support {

namespace {
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string FreshFolder(const std::string& name) {
  static int made = 0;  // each run of devices gets folders of its own
  auto folder = std::filesystem::temp_directory_path() /
                ("flickwell-sim-" + std::to_string(getpid()) + "-" + std::to_string(++made) + "-" + name);
  std::filesystem::remove_all(folder);
  return folder.string();
}
}  // namespace

SimulatedDevices::SimulatedDevices(int count, std::uint64_t seed, std::function<void(Device&)> extraScenes,
                                   LinkDelays delays)
    : server(seed) {
  Add(count, std::move(extraScenes), delays, {});
}

SimulatedDevices::SimulatedDevices(int count, const RealServer& real) : server(1), wallClock(true) {
  Add(count, {}, {}, real.url);
}

void SimulatedDevices::Add(int count, std::function<void(Device&)> extraScenes, LinkDelays delays,
                           const std::string& realServer) {
  BuiltInResources::SetFolder(
      (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
  previousSink = Log::SetSink([this](const LogLine& line) { lines.push_back(line); });
  for (int i = 0; i < count; ++i) {
    auto game = std::make_unique<Game>(server, delays);
    app::GameHostSetup setup;
    setup.name = "player" + std::to_string(i + 1);
    setup.dataFolder = game->folder = FreshFolder(setup.name);
    setup.server = realServer.empty() ? "http://rooms.test" : realServer;
    setup.input = &game->input;
    setup.textInput = &game->keyboard;
    // Null: the back end's own sockets and HTTP.
    setup.network = realServer.empty() ? &game->network : nullptr;
    setup.workers = &game->workers;
    setup.video = &game->video;
    game->game = std::make_unique<app::GameHost>(setup);
    // Nobody looks at these screens: they are laid out for hit testing, and not drawn.
    game->game->Interface().SetPaintingWithoutRenderer(false);
    if (extraScenes) {
      Device& device = game->game->GetDevice();
      device.Run([&] { extraScenes(device); });
    }
    games.push_back(std::move(game));
  }
}

SimulatedDevices::~SimulatedDevices() {
  for (auto& game : games) {
    game->game.reset();
    std::filesystem::remove_all(game->folder);
  }
  Log::SetSink(previousSink);
}

void SimulatedDevices::Play(double seconds) {
  for (double left = seconds; left > 1e-9; left -= kFrameSeconds) {
    server.Advance(kFrameSeconds);
    for (auto& game : games) {
      const double before = ThreadCpuSeconds();
      game->game->Frame(kFrameSeconds);
      game->lastFrameCpu = ThreadCpuSeconds() - before;
    }
    if (wallClock) KeepPace();
  }
}

void SimulatedDevices::KeepPace() {
  using Clock = std::chrono::steady_clock;
  const auto now = Clock::now();
  if (framesPlayed == 0) paceFrom = now;
  framesPlayed += 1;
  const auto due = paceFrom + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(static_cast<double>(framesPlayed) * kFrameSeconds));
  // A machine too busy to keep up plays on from where it is, rather than rushing frames to catch up.
  if (now - due > kMostBehind) {
    paceFrom = now;
    framesPlayed = 0;
    return;
  }
  std::this_thread::sleep_until(due);
}

bool SimulatedDevices::PlayUntil(const std::function<bool()>& done, double maxSeconds) {
  for (double left = maxSeconds; left > 0; left -= kFrameSeconds) {
    Play(kFrameSeconds);
    if (done()) return true;
  }
  return false;
}

Node* SimulatedDevices::Find(int player, const std::string& name) {
  return On(player, [&] { return At(player).Find(name); });
}

bool SimulatedDevices::Tap(int player, Node& node) {
  auto& game = *games[player];
  ui::Interface& interface = game.game->Interface();
  bool reachable = false;
  std::string blocker;
  Vec2 at;
  On(player, [&] {
    interface.Layout();
    at = interface.PixelCentre(node);
    ui::Graphic* hit = interface.HitTest(at);
    if (hit) blocker = hit->GetNode().name;
    for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent()) reachable = reachable || up == &node;
  });
  if (!reachable) {
    lines.push_back({LogLevel::Warning, "player" + std::to_string(player + 1),
                     "a tap on " + node.name + " would not reach it: " + (blocker.empty() ? "nothing" : blocker) +
                         " is in the way"});
    return false;
  }
  game.input.Push({InputEvent::Kind::PointerDown, 1, at});
  game.input.Push({InputEvent::Kind::PointerUp, 1, at});
  Play(kFrameSeconds);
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
  Play(kFrameSeconds);
}

void SimulatedDevices::Key(int player, flickwell::Key key) {
  InputEvent event{InputEvent::Kind::KeyDown};
  event.key = key;
  games[player]->input.Push(event);
  Play(kFrameSeconds);
}

bool SimulatedDevices::Fill(int player, Node& field, const std::string& text) {
  if (!Tap(player, field)) return false;
  Type(player, text);
  return true;
}

bool SimulatedDevices::Logged(int player, const std::string& part) const {
  std::string channel = "player" + std::to_string(player + 1);
  for (const auto& line : lines)
    if (line.channel == channel && line.message.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace flickwell::support
