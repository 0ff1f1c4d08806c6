// The text chat and voice through the server's own listening code on the loopback, over real WebSockets
// and on the real clock: each device holds a room connection, a chat connection and a voice connection,
// the chats let in by the pass that the room connection got.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture.h"
#include "platform/chat.h"
#include "platform/native/native_network.h"
#include "platform/rooms.h"
#include "platform/voice.h"
#include "server/host/server_host.h"
#include "server/voice_service.h"
#include "support/speech_measure.h"

namespace flickwell {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kPeriodSamples = 480;  // a sound card's 10 ms

// One simulated device. It is itself the listener that the chat and voice clients report to, so
// what arrives ends up in lines and voiceLines as text that a test can compare.
struct Phone : ChatListener, VoiceListener {
  explicit Phone(std::string nickname)
      : nickname(std::move(nickname)), rooms(network), chat(network, *this), voice(network, &mixer, &mic) {
    voice.SetListener(this);
  }

  void Poll(double now) {
    network.Poll();
    rooms.Poll(now);
    chat.Service(now);
    voice.Poll(now);
  }

  void SayNextPeriod() {
    // The buffer starts as zeros, so a period that runs past the end of says is padded with
    // silence: 1000 samples go out as two full periods, then 40 samples and 440 zeros. The
    // microphone gets a full period each time.
    float period[kPeriodSamples] = {};
    for (int i = 0; i < kPeriodSamples && said < says.size(); ++i) period[i] = says[said++];
    mic.Feed(period, kPeriodSamples);
  }

  void OnGetMessages(const ChatChannel& channel, const std::vector<std::string>& senders,
                     const std::vector<std::string>& messages) override {
    // Senders and messages are paired by index, and each pair becomes "channel|sender|text".
    for (std::size_t i = 0; i < senders.size(); ++i)
      lines.push_back(channel.name + "|" + senders[i] + "|" + messages[i]);
  }
  void OnTextMessage(const VoiceTextMessage& message) override {
    voiceLines.push_back(message.sender + "|" + message.text);
  }

  std::string nickname;
  NativeNetwork network;
  RoomClient rooms;
  Mixer mixer;
  FedCapture mic;
  ChatClient chat;
  VoiceClient voice;
  std::vector<float> says;  // fed to the microphone period by period, silence after its end
  std::size_t said = 0;
  std::vector<float> heard;  // the left channel of the mixer, as the sound card took it
  std::vector<std::string> lines, voiceLines;
};

// A tone whose pitch wanders as a voice's does, for the checks that need no words.
std::vector<float> Humming(double seconds) {
  std::vector<float> out;
  double phase = 0;
  for (int i = 0; i < int(seconds * kRate); ++i) {
    const double t = double(i) / kRate;
    // The phase is summed step by step because the pitch changes, swinging between 120 and 240 Hz
    // 1.5 times a second. Adding each sample's own step keeps the wave free of jumps.
    phase += 2 * std::numbers::pi * (180 + 60 * std::sin(2 * std::numbers::pi * 1.5 * t)) / kRate;
    out.push_back(float(0.3 * std::sin(phase) + 0.1 * std::sin(3 * phase)));
  }
  return out;
}

class ChatsOverSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folders; the
    // removal that follows clears what an earlier process with the same id may have left.
    root = fs::temp_directory_path() / ("flickwell-chats-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "content");
    host = std::make_unique<server::ServerHost>(server::HostSettings{
        .port = 0, .contentFolder = root / "content", .dataFolder = root / "data", .log = [](const std::string&) {}});
    serving = std::thread([this] { host->Run(); });
    base = "ws://127.0.0.1:" + std::to_string(host->Port());
    start = Clock::now();
  }
  void TearDown() override {
    // The devices go while the server still runs. Stop has to come before join, which waits for
    // Run to return, and the folder is deleted only once the serving thread has ended.
    devices.clear();
    host->Stop();
    serving.join();
    fs::remove_all(root);
  }

  double Now() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

  Phone& Add(const std::string& nickname) {
    // Held by pointer, so the reference handed back stays good when a later Add makes the vector
    // grow. The connection is only begun here; Enter waits for it.
    devices.push_back(std::make_unique<Phone>(nickname));
    Phone& device = *devices.back();
    device.rooms.Connect(RoomClientSettings{.serverUrl = base + "/ws"}, nickname);
    return device;
  }

  // Moves every device on the real clock, the microphones fed and the mixers played as a sound card
  // would, until `done` or the time is up.
  bool Run(double seconds, const std::function<bool()>& done = {}) {
    const double until = Now() + seconds;
    while (Now() < until) {
      // The number of samples that the clock has called for since start. The totals fed and mixed
      // last from one Run to the next, so a late round catches up by several periods: at 0.025 s,
      // 1200 samples are due, two periods (960) are moved and 240 wait.
      const auto due = static_cast<std::size_t>(Now() * kRate);
      for (; fed + kPeriodSamples <= due; fed += kPeriodSamples)
        for (auto& device : devices) device->SayNextPeriod();
      for (auto& device : devices) device->Poll(Now());
      for (; mixed + kPeriodSamples <= due; mixed += kPeriodSamples)
        for (auto& device : devices) {
          buffer.clear();
          device->mixer.Mix(kPeriodSamples, buffer);
          // The mixer's samples alternate left and right, so the even indexes are the left
          // channel.
          for (int i = 0; i < kPeriodSamples; ++i) device->heard.push_back(buffer[i * 2]);
        }
      if (done && done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Without a condition, running out the time is the expected end and counts as success; with
    // one, it is a failure.
    return !done;
  }

  void Enter(Phone& device, const std::string& room, bool create) {
    // Fatal assertions need a function that returns void, so Enter and StartChats report failure
    // through the test framework and not by a result.
    ASSERT_TRUE(Run(10, [&] { return device.rooms.IsConnectedAndReady(); })) << device.nickname;
    if (create)
      device.rooms.CreateRoom(room, RoomOptions{.maxPlayers = 4});
    else
      device.rooms.JoinRoom(room);
    ASSERT_TRUE(Run(10, [&] { return device.rooms.InRoom(); })) << device.nickname;
    // StartChats hands this pass to both the chat and the voice login, so a device must have
    // entered its room first.
    ASSERT_FALSE(device.rooms.Room()->pass.empty());
  }
  void StartChats(Phone& device, const std::string& displayName) {
    const std::string& pass = device.rooms.Room()->pass;
    // The name is copied because it is used again after Run has polled the room client; the pass
    // is a reference, used only before that.
    const std::string room = device.rooms.Room()->name;
    device.chat.Connect(ChatClientSettings{.serverUrl = base + "/ws/chat"}, device.nickname, pass);
    device.chat.Subscribe({room, true});
    // Voice logs in under the display name while chat uses the nickname, which is why the test
    // later expects "Ana" in voice lines and "Ana_1" in chat lines.
    device.voice.Login(VoiceClientSettings{.serverUrl = base + "/ws/voice"}, displayName, pass);
    ASSERT_TRUE(Run(10, [&] { return device.voice.LoginState() == VoiceLoginState::LoggedIn; })) << device.nickname;
    device.voice.JoinChannel(server::VoiceChannelName(room), true);
    ASSERT_TRUE(Run(10, [&] {
      // The check for an empty list must come before the index, since the channel may not be
      // listed yet on early rounds.
      return device.chat.CanChat() && !device.voice.ActiveChannels().empty() && device.voice.ActiveChannels()[0].joined;
    })) << device.nickname;
  }

  fs::path root;
  std::unique_ptr<server::ServerHost> host;
  std::thread serving;
  std::string base;
  Clock::time_point start;
  std::vector<std::unique_ptr<Phone>> devices;
  std::size_t fed = 0, mixed = 0;
  std::vector<float> buffer;
};

TEST_F(ChatsOverSockets, SpeechIsHeardInItsRoomOnlyAndMutingEitherSideSilencesIt) {
  const std::vector<float> speech = support::SynthesiseSpeech("The queen goes back to the centre");
  ASSERT_GT(speech.size(), std::size_t{kRate}) << "the speech synthesiser did not run";
  Phone& ana = Add("Ana_1");
  Phone& bo = Add("Bo_2");
  Phone& eve = Add("Eve_3");
  // Both rooms' names keep only "Flickwell_" in a voice channel's name.
  Enter(ana, "Flickwell_Привет", true);
  Enter(bo, "Flickwell_Привет", false);
  Enter(eve, "Flickwell_Мир", true);
  // The premise of the test: the two rooms share one voice channel name, so the name alone cannot
  // be what keeps Eve from hearing Ana.
  ASSERT_EQ(server::VoiceChannelName("Flickwell_Привет"), server::VoiceChannelName("Flickwell_Мир"));
  StartChats(ana, "Ana");
  StartChats(bo, "Bo");
  StartChats(eve, "Eve");
  ASSERT_TRUE(Run(5, [&] { return bo.voice.SpeakerCount() > 0 && ana.voice.SpeakerCount() > 0; }));
  EXPECT_EQ(bo.voice.SpeakerCount(), 1u);
  EXPECT_EQ(eve.voice.SpeakerCount(), 0u);

  // Emptied just before the speech is fed, so that the lag measured below counts from its first
  // sample.
  for (auto& device : devices) device->heard.clear();
  ana.says = speech;
  ana.said = 0;
  ana.chat.PublishMessage({"Flickwell_Привет", true}, "привет مرحبا hello");
  ana.voice.SendText(server::VoiceChannelName("Flickwell_Привет"), "hi {0}");
  // The extra 0.3 s lets the delayed end of the speech play out; it matches the largest lag
  // accepted below.
  Run(double(speech.size()) / kRate + 0.3);
  const support::Likeness likeness = support::CompareSpeech(speech, bo.heard, 0.4);
  std::printf("speech heard over the loopback: spectral likeness %.3f at a lag of %.0f ms\n", likeness.spectral,
              likeness.lagSeconds * 1000);
  EXPECT_GT(likeness.spectral, 0.75);
  EXPECT_LT(likeness.lagSeconds, 0.3);
  EXPECT_EQ(support::Rms(eve.heard), 0.0) << "a room whose name strips alike heard the other room";
  EXPECT_EQ(bo.lines, std::vector<std::string>{"Flickwell_Привет|Ana_1|привет مرحبا hello"});
  EXPECT_EQ(bo.voiceLines, std::vector<std::string>{"Ana|hi {0}"});
  EXPECT_TRUE(eve.lines.empty());
  EXPECT_TRUE(eve.voiceLines.empty());

  // What Bo hears in the last part of a stretch of Ana humming, after what was on its way has played.
  const std::vector<float> hum = Humming(0.6);
  const auto listen = [&] {
    for (auto& device : devices) device->heard.clear();
    ana.says = hum;
    // The earlier sound left this index at its end, so without the reset the new one would start
    // part way through or not at all.
    ana.said = 0;
    Run(0.6);
    EXPECT_EQ(support::Rms(eve.heard), 0.0);
    // Skips the first 14400 samples, 0.3 s of the 0.6 s, where sound from before the mute may
    // still be playing.
    return support::Rms(bo.heard, std::size_t{kRate} * 3 / 10);
  };
  ana.voice.SetInputMuted(true);
  EXPECT_EQ(listen(), 0.0) << "the speaker muted";
  ana.voice.SetInputMuted(false);
  bo.voice.SetOutputMuted(true);
  EXPECT_EQ(listen(), 0.0) << "the listener muted";
  bo.voice.SetOutputMuted(false);
  // Shows that the silences above came from the mutes and not from a voice path that had stopped
  // working.
  EXPECT_GT(listen(), 0.05) << "both open again";
}

}  // namespace
}  // namespace flickwell
