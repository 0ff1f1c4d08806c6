// The text chat and the voice service, through the real server logic in memory, with the real
// clients: who may hear and write where, and whether speech said into one device comes out of another.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/chat.h"
#include "platform/rooms.h"
#include "platform/voice.h"
#include "protocol/error_code.h"
#include "server/voice_service.h"
#include "support/memory_network.h"
#include "support/speech_measure.h"

namespace flickwell {
namespace {

using support::MemoryNetwork;
using support::MemoryServer;

constexpr double kStepSeconds = 0.005;
constexpr int kStepSamples = 240;  // 5 ms at 48 kHz

struct Player : ChatListener, VoiceListener {
  Player(MemoryServer& server, std::string nickname)
      : nickname(std::move(nickname)),
        network(server),
        rooms(network),
        chat(network, *this),
        voice(network, &mixer, &mic) {
    voice.SetListener(this);
    rooms.Connect(RoomClientSettings{.serverUrl = "ws://memory/ws"}, this->nickname);
  }

  void Poll(double now) {
    // A slow device (a phone's page drawing few frames) is moved only now and then; its microphone and its
    // output run on meanwhile.
    if (now - lastPoll < pollEvery) return;
    lastPoll = now;
    rooms.Poll(now);
    chat.Service(now);
    voice.Poll(now);
  }
  // What this device's mixer makes of the next few milliseconds, as an output would take it.
  void Hear() {
    mixed.clear();
    mixer.Mix(kStepSamples, mixed);
    for (int i = 0; i < kStepSamples; ++i) heard.push_back(mixed[i * 2]);
  }

  void OnGetMessages(const ChatChannel& channel, const std::vector<std::string>& senders,
                     const std::vector<std::string>& messages) override {
    for (std::size_t i = 0; i < senders.size(); ++i)
      lines.push_back(channel.name + "|" + senders[i] + "|" + messages[i]);
  }
  void OnRefused(int code, const std::string&) override { refusals.push_back(code); }
  void OnTextMessage(const VoiceTextMessage& message) override {
    voiceLines.push_back(message.sender + "|" + message.text);
  }
  void OnLoggedOut(const std::string& cause) override { loggedOut.push_back(cause); }

  std::string nickname;
  MemoryNetwork network;
  RoomClient rooms;
  Mixer mixer;
  FedCapture mic;
  ChatClient chat;
  VoiceClient voice;
  std::vector<float> mixed, heard;
  std::vector<std::string> lines, voiceLines, loggedOut;
  std::vector<int> refusals;
  double pollEvery = 0;
  double lastPoll = -1;
};

class ChatServicesTest : public ::testing::Test {
 protected:
  Player& Add(const std::string& nickname) {
    players.push_back(std::make_unique<Player>(server, nickname));
    Run(0.3);
    return *players.back();
  }
  void Run(double seconds, const std::function<void()>& everyStep = {}) {
    for (double t = 0; t < seconds; t += kStepSeconds) {
      server.Advance(kStepSeconds);
      if (everyStep) everyStep();
      for (auto& player : players) {
        player->Poll(server.Now());
        player->Hear();
      }
    }
  }
  void Enter(Player& player, const std::string& room) {
    player.rooms.JoinRoom(room);
    Run(0.3);
    if (!player.rooms.InRoom()) {
      player.rooms.CreateRoom(room, RoomOptions{.maxPlayers = 4});
      Run(0.3);
    }
    ASSERT_TRUE(player.rooms.InRoom());
    if (!player.rooms.Room()->pass.empty()) return;
    FAIL() << "no pass for " << player.nickname;
  }
  void StartChat(Player& player) {
    player.chat.Connect(ChatClientSettings{.serverUrl = "ws://memory/ws/chat"}, player.nickname,
                        player.rooms.Room()->pass);
    player.chat.Subscribe({player.rooms.Room()->name, true});
    Run(0.3);
  }
  void StartVoice(Player& player, const std::string& displayName) {
    player.voice.Login(VoiceClientSettings{.serverUrl = "ws://memory/ws/voice"}, displayName,
                       player.rooms.Room()->pass);
    Run(0.3);
    ASSERT_EQ(player.voice.LoginState(), VoiceLoginState::LoggedIn) << player.nickname;
    player.voice.JoinChannel(server::VoiceChannelName(player.rooms.Room()->name), true);
    Run(0.3);
  }
  // Ana and Bo in one room, both logged in to its voice channel.
  std::pair<Player&, Player&> TwoInOneVoiceChannel() {
    Player& ana = Add("Ana_1");
    Player& bo = Add("Bo_2");
    Enter(ana, "Flickwell_one");
    Enter(bo, "Flickwell_one");
    StartVoice(ana, "Ana");
    StartVoice(bo, "Bo");
    return {ana, bo};
  }

  MemoryServer server{11};
  std::vector<std::unique_ptr<Player>> players;
};

TEST_F(ChatServicesTest, LinesInEveryScriptReachTheRoomStampedWithTheSendersName) {
  Player& ana = Add("Ana_1");
  Player& bo = Add("Бо_2");
  Enter(ana, "Flickwell_one");
  Enter(bo, "Flickwell_one");
  StartChat(ana);
  StartChat(bo);
  for (const char* line : {"hello", "привет", "مرحبا", "<b>{0}</b>"})
    ana.chat.PublishMessage({"Flickwell_one", true}, line);
  Run(0.3);
  bo.chat.PublishMessage({"Flickwell_one", true}, "до встречи");
  Run(0.3);
  const std::vector<std::string> expected = {"Flickwell_one|Ana_1|hello", "Flickwell_one|Ana_1|привет",
                                             "Flickwell_one|Ana_1|مرحبا", "Flickwell_one|Ana_1|<b>{0}</b>",
                                             "Flickwell_one|Бо_2|до встречи"};
  EXPECT_EQ(ana.lines, expected);
  EXPECT_EQ(bo.lines, expected);
}

TEST_F(ChatServicesTest, NobodyWritesUnderAnothersNameOrIntoAnotherRoom) {
  Player& ana = Add("Ana_1");
  Player& eve = Add("Eve_3");
  Enter(ana, "Flickwell_one");
  Enter(eve, "Flickwell_two");
  StartChat(ana);
  // Eve's pass is her own: it lets her in under her name only, and not into Ana's room.
  eve.chat.Connect(ChatClientSettings{.serverUrl = "ws://memory/ws/chat"}, "Ana_1", eve.rooms.Room()->pass);
  Run(0.3);
  EXPECT_EQ(eve.chat.State(), ChatState::Disconnected);
  eve.chat.Connect(ChatClientSettings{.serverUrl = "ws://memory/ws/chat"}, "Eve_3", eve.rooms.Room()->pass);
  eve.chat.Subscribe({"Flickwell_one", true});
  eve.chat.PublishMessage({"Flickwell_one", true}, "let me in");
  Run(0.3);
  EXPECT_EQ(eve.chat.State(), ChatState::Connected);
  EXPECT_TRUE(ana.lines.empty());
  // The hello under Ana's name, the subscription and the line.
  EXPECT_EQ(eve.refusals, std::vector<int>(3, int(protocol::ErrorCode::NotAMember)));

  // Leaving the room spends the pass: the room's channel is closed to Ana, her connection stays.
  ana.rooms.LeaveRoom();
  Run(0.3);
  ana.chat.PublishMessage({"Flickwell_one", true}, "still here?");
  Run(0.3);
  EXPECT_TRUE(ana.lines.empty());
  EXPECT_EQ(ana.refusals, std::vector<int>{int(protocol::ErrorCode::NotAMember)});
}

TEST_F(ChatServicesTest, AnOpenChannelNamedLikeARoomNeverHearsThatRoom) {
  Player& ana = Add("Ana_1");
  Player& eve = Add("Eve_3");
  Enter(ana, "Flickwell_starlight");
  Enter(eve, "Flickwell_other");
  StartChat(ana);
  StartChat(eve);
  eve.chat.Subscribe({"Flickwell_starlight", false});
  ana.chat.Subscribe({"Flickwell_starlight", false});
  Run(0.3);
  ana.chat.PublishMessage({"Flickwell_starlight", true}, "room only");
  ana.chat.PublishMessage({"Flickwell_starlight", false}, "everyone");
  Run(0.3);
  EXPECT_EQ(eve.lines, std::vector<std::string>{"Flickwell_starlight|Ana_1|everyone"});
}

// A tone whose pitch wanders as a voice's does, for the checks that need no words.
std::vector<float> Humming(double seconds) {
  std::vector<float> out;
  double phase = 0;
  for (int i = 0; i < int(seconds * 48000); ++i) {
    const double t = i / 48000.0;
    phase += 2 * std::numbers::pi * (180 + 60 * std::sin(2 * std::numbers::pi * 1.5 * t)) / 48000;
    out.push_back(float(0.3 * std::sin(phase) + 0.1 * std::sin(3 * phase)));
  }
  return out;
}

TEST_F(ChatServicesTest, SpeechComesOutOfTheOtherMixerRecognisably) {
  const std::vector<float> speech = support::SynthesiseSpeech("The queen goes back to the centre of the board");
  ASSERT_GT(speech.size(), 48000u) << "the speech synthesiser did not run";
  auto [ana, bo] = TwoInOneVoiceChannel();
  bo.heard.clear();
  std::size_t fed = 0;
  Run(speech.size() / 48000.0 + 0.5, [&] {
    const int count = int(std::min<std::size_t>(kStepSamples, speech.size() - std::min(fed, speech.size())));
    if (count > 0) ana.mic.Feed(speech.data() + fed, count);
    fed += kStepSamples;
  });
  const support::Likeness likeness = support::CompareSpeech(speech, bo.heard, 0.4);
  std::printf("speech heard: spectral likeness %.3f at a lag of %.0f ms\n", likeness.spectral,
              likeness.lagSeconds * 1000);
  EXPECT_GT(likeness.spectral, 0.75);
  // Links here take up to 60 ms each way; the bench measures the delay on a real loopback.
  EXPECT_LT(likeness.lagSeconds, 0.3);
  // About 32 kbit/s of speech: 50 frames a second.
  const double seconds = double(ana.voice.FramesSent()) / 50;
  EXPECT_LT(ana.voice.SpeechBytesSent() * 8 / seconds / 1000, 48.0);
}

TEST_F(ChatServicesTest, MutingEitherSideSilencesAndStrangersWithALikeChannelNameHearNothing) {
  Player& ana = Add("Ana_1");
  Player& bo = Add("Bo_2");
  Player& eve = Add("Eve_3");
  Enter(ana, "Flickwell_Привет");
  Enter(bo, "Flickwell_Привет");
  Enter(eve, "Flickwell_Мир");  // strips to the same channel name
  StartVoice(ana, "Ana");
  StartVoice(bo, "Bo");
  StartVoice(eve, "Eve");
  ASSERT_EQ(eve.voice.ActiveChannels().size(), 1u);
  EXPECT_TRUE(eve.voice.ActiveChannels()[0].joined);
  const std::vector<float> hum = Humming(6);
  std::size_t fed = 0;
  const auto speak = [&] {
    ana.mic.Feed(hum.data() + fed % (hum.size() - kStepSamples), kStepSamples);
    fed += kStepSamples;
  };
  const auto listen = [&](double seconds) {
    for (auto& player : players) player->heard.clear();
    Run(seconds, speak);
    // The first 0.4 s may still hold what was on its way, over links of up to 60 ms each way.
    return std::pair{support::Rms(bo.heard, 19200), support::Rms(eve.heard)};
  };
  const auto [open, stranger] = listen(1.0);
  EXPECT_GT(open, 0.05);
  EXPECT_EQ(stranger, 0.0);

  ana.voice.SetInputMuted(true);
  EXPECT_FALSE(ana.mic.Running()) << "a muted microphone is closed";
  EXPECT_EQ(listen(1.0).first, 0.0);
  ana.voice.SetInputMuted(false);
  EXPECT_GT(listen(1.0).first, 0.05);
  bo.voice.SetOutputMuted(true);
  EXPECT_EQ(listen(1.0).first, 0.0);
  bo.voice.SetOutputMuted(false);
  EXPECT_GT(listen(1.0).first, 0.05);

  // The voice channel's lines go to its members with the name they logged in with.
  ana.voice.SendText(server::VoiceChannelName("Flickwell_Привет"), "hi {0}");
  Run(0.3);
  EXPECT_EQ(bo.voiceLines, std::vector<std::string>{"Ana|hi {0}"});
  EXPECT_TRUE(eve.voiceLines.empty());
}

// A speaker whose device gets round to its voice only every so often, while its microphone goes on hearing,
// is heard all along: what it could not send in time is missed, and what comes after is still played.
TEST_F(ChatServicesTest, ASpeakerOnASlowDeviceIsHeardAllAlong) {
  auto [ana, bo] = TwoInOneVoiceChannel();
  const std::vector<float> hum = Humming(8);
  for (const double frameSeconds : {0.2, 0.45}) {
    SCOPED_TRACE(frameSeconds);
    ana.pollEvery = frameSeconds;
    std::size_t fed = 0;
    bo.heard.clear();
    Run(6, [&] {
      ana.mic.Feed(hum.data() + fed % (hum.size() - kStepSamples), kStepSamples);
      fed += kStepSamples;
    });
    // Tenths of a second with sound in them, after the first two seconds.
    int sounding = 0, tenths = 0;
    for (std::size_t at = 2 * 48000; at + 4800 <= bo.heard.size(); at += 4800, ++tenths)
      if (support::Rms(bo.heard, at, 4800) > 0.02) ++sounding;
    EXPECT_GE(sounding, tenths * 6 / 10) << sounding << " of " << tenths << " tenths had sound";
  }
}

TEST_F(ChatServicesTest, TheVoiceLoginMustBeThePassHoldersNameAndEndsWithTheRoom) {
  Player& ana = Add("Ana_1");
  Enter(ana, "Flickwell_one");
  ana.voice.Login(VoiceClientSettings{.serverUrl = "ws://memory/ws/voice"}, "Bo", ana.rooms.Room()->pass);
  Run(0.3);
  EXPECT_EQ(ana.voice.LoginState(), VoiceLoginState::LoggedOut);
  StartVoice(ana, "Ana");
  ana.rooms.LeaveRoom();
  Run(0.3);
  EXPECT_TRUE(ana.voice.ActiveChannels().empty());
  EXPECT_FALSE(ana.mic.Running());
}

TEST_F(ChatServicesTest, AMicrophoneThatIsMissingStillLetsThePlayerHear) {
  Player& ana = Add("Ana_1");
  Player& bo = Add("Bo_2");
  bo.mic.available = false;
  Enter(ana, "Flickwell_one");
  Enter(bo, "Flickwell_one");
  StartVoice(ana, "Ana");
  StartVoice(bo, "Bo");
  const std::vector<float> hum = Humming(2);
  std::size_t fed = 0;
  bo.heard.clear();
  Run(1.5, [&] {
    ana.mic.Feed(hum.data() + fed, kStepSamples);
    fed += kStepSamples;
  });
  EXPECT_FALSE(bo.voice.CanCapture());
  EXPECT_EQ(bo.voice.FramesSent(), 0u);
  EXPECT_GT(support::Rms(bo.heard), 0.05);
}

}  // namespace
}  // namespace flickwell
