/*
 * Measures how long speech takes from one player's microphone to another player's mixer, and how
 * many bits it costs. A real server host runs on its own thread, while this thread takes both
 * players through the room, the voice login and the channel, each step waiting for the one before.
 * A paced loop then feeds made-up sound to the speaker and pulls mixed sound from the listener,
 * both counted in samples against one clock. The burst starts found in the mixed sound give the
 * delays.
 */
#include "voice_bench.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench_limits.h"
#include "platform/native/native_network.h"
#include "platform/rooms.h"
#include "platform/voice.h"
#include "server/host/server_host.h"
#include "server/voice_service.h"

namespace flickwell::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
// A sound card hands over and takes sound in periods of about this length.
constexpr int kPeriodSamples = 480;  // 10 ms
constexpr double kBurstEverySeconds = 0.4;
constexpr double kBurstSeconds = 0.2;
// Must be shorter than the 0.2 s of murmur between bursts, or two bursts would count as one, and
// longer than the dips within a burst, whose 440 Hz tone crosses zero about every millisecond.
constexpr double kQuietBeforeNextBurst = 0.1;
// Sits between the two levels of Said: the murmur can't pass 0.015 * (1 + 0.5 + 0.3) = 0.027,
// while the burst tones add 0.3 and 0.15.
constexpr float kOnsetLevel = 0.05f;

// The member order matters: rooms and voice are built on network, and voice also takes the
// addresses of mixer and mic, so those are declared earlier to be made first and destroyed last.
struct Player {
  explicit Player(const std::string& name) : rooms(network), voice(network, &mixer, &mic), name(name) {}
  void Poll(double now) {
    network.Poll();
    rooms.Poll(now);
    voice.Poll(now);
  }
  NativeNetwork network;
  RoomClient rooms;
  Mixer mixer;
  FedCapture mic;
  VoiceClient voice;
  std::string name;
};

// A murmur that never stops, so the codec works as hard as for talk, with loud vowel-like bursts
// whose starts are easy to find again on the far side.
float Said(std::int64_t sample) {
  const double t = double(sample) / kRate;
  const double pitch = 2 * std::numbers::pi * (150 + 40 * std::sin(2 * std::numbers::pi * 2 * t)) * t;
  const double murmur = 0.015 * (std::sin(pitch) + 0.5 * std::sin(2 * pitch) + 0.3 * std::sin(5 * pitch));
  if (std::fmod(t, kBurstEverySeconds) >= kBurstSeconds) return float(murmur);
  return float(murmur + 0.3 * std::sin(2 * std::numbers::pi * 440 * t) +
               0.15 * std::sin(2 * std::numbers::pi * 880 * t));
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Polls both players, since either may have to answer before the other can go on. The condition is
// tested before the limit, so one that already holds returns without a poll. A timeout throws,
// which ends the whole bench.
void Until(const char* what, double limit, Player& a, Player& b, const std::function<bool()>& done) {
  const auto start = Clock::now();
  while (!done()) {
    if (Seconds(start) > limit) throw std::runtime_error(std::string("timed out waiting for ") + what);
    a.Poll(Seconds(start));
    b.Poll(Seconds(start));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

int RunVoiceBench(const VoiceBenchOptions& options) {
  const fs::path root = fs::temp_directory_path() / ("flickwell-voice-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "content");
  server::ServerHost host(server::HostSettings{.port = static_cast<std::uint16_t>(options.port),
                                               .contentFolder = root / "content",
                                               .dataFolder = root / "data",
                                               .log = [](const std::string&) {},
                                               .limits = BenchLimits()});
  std::thread serving([&] { host.Run(); });
  // Ends the server on every way out, also when Until throws. The thread has to be joined before
  // its std::thread is destroyed, or the program would terminate, and the folder goes only once
  // the server has stopped using it. The players are declared later, so they are gone before the
  // host stops.
  struct Stop {
    server::ServerHost& host;
    std::thread& thread;
    fs::path root;
    ~Stop() {
      host.Stop();
      thread.join();
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  } stop{host, serving, root};

  const std::string base = "ws://127.0.0.1:" + std::to_string(host.Port());
  Player speaker("Ana"), listener("Bo");
  const std::string room = "Flickwell_bench";
  speaker.rooms.Connect(RoomClientSettings{.serverUrl = base + "/ws"}, "Ana_1");
  listener.rooms.Connect(RoomClientSettings{.serverUrl = base + "/ws"}, "Bo_2");
  Until("the room service", 10, speaker, listener,
        [&] { return speaker.rooms.IsConnectedAndReady() && listener.rooms.IsConnectedAndReady(); });
  speaker.rooms.CreateRoom(room, RoomOptions{.maxPlayers = 2});
  Until("the room", 10, speaker, listener, [&] { return speaker.rooms.InRoom(); });
  listener.rooms.JoinRoom(room);
  Until("the second player", 10, speaker, listener, [&] { return listener.rooms.InRoom(); });
  // The login takes the pass of the joined room, so it has to come after both InRoom waits.
  for (Player* player : {&speaker, &listener})
    player->voice.Login(VoiceClientSettings{.serverUrl = base + "/ws/voice"}, player->name, player->rooms.Room()->pass);
  Until("the voice login", 10, speaker, listener, [&] {
    return speaker.voice.LoginState() == VoiceLoginState::LoggedIn &&
           listener.voice.LoginState() == VoiceLoginState::LoggedIn;
  });
  for (Player* player : {&speaker, &listener}) player->voice.JoinChannel(server::VoiceChannelName(room), true);
  Until("the voice channel", 10, speaker, listener, [&] { return listener.voice.SpeakerCount() == 1; });

  // From here the microphone and the sound card run on the real clock, period by period.
  const auto start = Clock::now();
  std::int64_t fedSamples = 0, mixedSamples = 0;
  std::vector<float> mixed;
  std::vector<double> delays;
  bool inBurst = false;
  double lastLoud = -1;
  // Taken just before the loop, so that whatever was sent during the setup stays out of the bit
  // rate.
  const std::uint64_t bytesBefore = speaker.voice.SpeechBytesSent();
  const std::uint64_t framesBefore = speaker.voice.FramesSent();
  while (Seconds(start) < options.seconds) {
    const double now = Seconds(start);
    const auto due = static_cast<std::int64_t>(now * kRate);
    // Feeds whole periods only and catches up after a late wake. At 0.025 s, 1200 samples are due:
    // two periods go in, and the third waits until 1440 are due.
    while (fedSamples + kPeriodSamples <= due) {
      float period[kPeriodSamples];
      for (int i = 0; i < kPeriodSamples; ++i) period[i] = Said(fedSamples + i);
      speaker.mic.Feed(period, kPeriodSamples);
      fedSamples += kPeriodSamples;
    }
    speaker.Poll(now);
    listener.Poll(now);
    while (mixedSamples + kPeriodSamples <= due) {
      mixed.clear();
      listener.mixer.Mix(kPeriodSamples, mixed);
      const double mixedAt = Seconds(start);
      for (int i = 0; i < kPeriodSamples; ++i) {
        // The mixed sound holds two floats per sample, and the first of each pair is enough to
        // find a burst.
        const bool loud = std::fabs(mixed[i * 2]) > kOnsetLevel;
        if (loud && !inBurst) {
          // The burst heard now began at the last burst start said before it.
          const double saidAt = std::floor((mixedAt - 1e-9) / kBurstEverySeconds) * kBurstEverySeconds;
          // Takes the period's last sample to end at mixedAt. If sample 240 is the first loud one
          // in a period mixed at 0.93 s, it was heard at 0.925 s; the burst began at 0.8 s, so the
          // delay is 125 ms. The pairing holds while delays stay below the 0.4 s between bursts.
          const double heardAt = mixedAt - double(kPeriodSamples - i) / kRate;
          delays.push_back((heardAt - saidAt) * 1000);
        }
        const double sampleAt = double(mixedSamples + i) / kRate;
        if (loud) inBurst = true, lastLoud = sampleAt;
        // Timed by sample position rather than by the clock, so a late wake of this thread can't
        // look like silence.
        if (inBurst && sampleAt - lastLoud > kQuietBeforeNextBurst) inBurst = false;
      }
      mixedSamples += kPeriodSamples;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // Also keeps the median and the worst value below from reading an empty list.
  if (delays.size() < 3) {
    std::fprintf(stderr, "flickwell-bench: the listener heard %zu bursts, too few to measure\n", delays.size());
    return 1;
  }
  std::sort(delays.begin(), delays.end());
  const double median = delays[delays.size() / 2];
  const double worst = delays.back();
  // Counts 20 ms of speech for each frame sent, so the rate is per second of speech sent, not per
  // second of the run: 500 frames make 10 s, and 40000 bytes over them 32 kbit/s.
  const double seconds = double(speaker.voice.FramesSent() - framesBefore) * 0.02;
  const double kbits = seconds > 0 ? double(speaker.voice.SpeechBytesSent() - bytesBefore) * 8 / seconds / 1000 : 0;
  std::fprintf(stderr, "%zu bursts heard: capture to mixer %.0f ms at the median, %.0f ms at worst\n", delays.size(),
               median, worst);
  // The only line on stdout, so a script can read it; the sentence for people goes to stderr.
  std::printf("{\"mouth_to_ear_ms\":%.1f,\"kbit_per_second\":%.1f}\n", median, kbits);
  return 0;
}

}  // namespace flickwell::bench
