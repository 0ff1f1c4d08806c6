// The room chat as players use it: through the real scenes and the real server logic in memory.
#include <gtest/gtest.h>

#include "content/content_paths.h"
#include "content/update_data_parser.h"
#include "lobby/chat_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/special_class.h"
#include "lobby/text_chat_ui.h"
#include "lobby/voice_chat_manager.h"
#include "lobby/voice_service_manager.h"
#include "platform/prefs.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_view.h"
#include "shell/keyboard_script.h"
#include "support/lobby_steps.h"
#include "support/simulated_devices.h"

namespace flickwell::lobby {
namespace {

using support::SimulatedDevices;

constexpr double kSplashSeconds = 4.6;

class ChatFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    devices = std::make_unique<SimulatedDevices>(2, 5, [](Device& device) {
      device.RegisterScene("CarromGame", [](Device& d) { d.CreateNode("MatchStandIn"); });
    });
    devices->Play(kSplashSeconds);
    for (int player = 0; player < 2; ++player) {
      Node* form = devices->Find(player, "RegistrationCanvas");
      ASSERT_TRUE(form);
      const std::string name = player == 0 ? "Ana" : "Boris";
      ASSERT_TRUE(devices->Fill(player, *form->FindChild("Column/Form/Card/nameTxt/Input"), name));
      ASSERT_TRUE(devices->Fill(player, *form->FindChild("Column/Form/Card/emailTxt/Input"), name + "@example.org"));
      ASSERT_TRUE(devices->Fill(player, *form->FindChild("Column/Form/Card/divisionTxt/Input"), "7B"));
      ASSERT_TRUE(devices->Tap(player, *devices->Find(player, "consentTxt")->FindChild("Box")));
      devices->Play(0.1);
      ASSERT_TRUE(devices->Tap(player, "continueTxt"));
    }
    if (beforeRoom) beforeRoom();
    ASSERT_TRUE(devices->Tap(0, "hostRoomTxt"));
    Node* page = devices->Find(0, "HostRoomNameInputScreen");
    ASSERT_TRUE(devices->Fill(0, *page->FindChild("Column/Card/roomNameTxt/Input"), "Класс 7B"));
    ASSERT_TRUE(devices->Tap(0, "createRoomTxt"));
    ASSERT_TRUE(devices->Tap(1, "joinRoomTxt"));
    ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "RoomRow") != nullptr; }, 5));
    ASSERT_TRUE(devices->Tap(1, *devices->Find(1, "RoomRow")->FindChild("joinTxt")));
    ASSERT_TRUE(devices->PlayUntil([&] { return Connected(0) && Connected(1); }, 5));
    devices->Play(0.5);
  }

  bool Connected(int player) {
    return devices->On(player, [] { return ChatManager::Instance && ChatManager::Instance->isConnectd; });
  }
  std::string Log(int player) {
    return devices->On(player, [] { return ToUtf8(ChatManager::Instance->allMsgTxtArea->GetText()); });
  }
  // As a player writes: opens the chat, types into its field and presses send.
  void Write(int player, const std::string& line) {
    if (!devices->Find(player, "RoomChatPanel")) {
      ASSERT_TRUE(devices->Tap(player, "OpenChatBtn"));
    }
    Node& field = *devices->On(player, [] { return &ChatManager::Instance->msgInput->GetNode(); });
    ASSERT_TRUE(devices->Fill(player, field, line));
    Node* panel = devices->Find(player, "RoomChatPanel");
    ASSERT_TRUE(panel && devices->Tap(player, *panel->FindChild("Holder/Card/sendTxt")));
    devices->Play(0.3);
  }

  std::unique_ptr<SimulatedDevices> devices;
  std::function<void()> beforeRoom;  // runs once both players have registered
};

TEST_F(ChatFlow, LinesInThreeScriptsReachBothPanelsAsTyped) {
  // The creator connected twice (on making the room and on entering it): the first client closed
  // without a reconnect of its own, so each player holds one connection.
  EXPECT_EQ(devices->Server().Chat().ConnectionCount(), 2u);
  Write(0, "hello");
  Write(1, "привет");
  Write(0, "مرحبا <b>{0}</b>");
  for (int player = 0; player < 2; ++player) {
    const std::string log = Log(player);
    const auto at = [&](const std::string& part) { return log.find(part); };
    ASSERT_NE(at("Ana: hello, \n"), std::string::npos) << player << ": " << log;
    ASSERT_NE(at("Boris: привет, \n"), std::string::npos) << player << ": " << log;
    ASSERT_NE(at("Ana: مرحبا <b>{0}</b>, \n"), std::string::npos) << player << ": " << log;
    EXPECT_LT(at("hello"), at("привет"));
    EXPECT_LT(at("привет"), at("مرحبا"));
  }
}

// The joiner enters the campaign's channel and then the room's, and the host listens to both: the room's
// own log says once that the player came.
TEST_F(ChatFlow, AJoiningPlayerIsAnnouncedOnceInTheHostsLog) {
  const std::string joiner = devices->On(1, [] { return RoomLink::Client().Nickname(); });
  const std::string log = Log(0);
  size_t announced = 0;
  for (size_t at = log.find(joiner + " Joined\n"); at != std::string::npos; at = log.find(joiner + " Joined\n", at + 1))
    ++announced;
  EXPECT_EQ(announced, 1u) << log;
  EXPECT_EQ(Log(1).find(" Joined"), std::string::npos) << Log(1);
}

TEST_F(ChatFlow, TheChatComesBackAfterItsConnectionIsCut) {
  devices->NetworkOf(1).CutSockets("/ws/chat");
  devices->Play(0.5);
  EXPECT_FALSE(Connected(1));
  ASSERT_TRUE(devices->PlayUntil([&] { return Connected(1); }, 5)) << "the chat never came back";
  // The room connection was never touched.
  EXPECT_TRUE(devices->On(1, [] { return RoomLink::Client().InRoom(); }));
  devices->Play(0.5);
  Write(0, "still there?");
  EXPECT_NE(Log(1).find("Ana: still there?, \n"), std::string::npos) << Log(1);
}

TEST_F(ChatFlow, LeavingTheRoomEndsTheChatWithoutAReconnect) {
  ASSERT_TRUE(devices->Tap(1, "leaveRoomTxt"));
  devices->Play(4);
  EXPECT_FALSE(Connected(1));
  EXPECT_TRUE(devices->On(1, [] {
    return !ChatManager::Instance->chatClient || ChatManager::Instance->chatClient->State() == ChatState::Disconnected;
  }));
}

// Both leave and meet again in a new room: its log starts empty, on the host and the joiner, and the joiner
// writes into the new room's channel, not the old one's. The open log follows each new line unless the
// player scrolled up to read.
TEST_F(ChatFlow, EachRoomStartsWithAnEmptyLogThatFollowsItsNewestLine) {
  Write(0, "from the first room");
  ASSERT_NE(Log(1).find("from the first room"), std::string::npos);
  for (int player : {1, 0}) {
    if (Node* panel = devices->Find(player, "RoomChatPanel")) {
      ASSERT_TRUE(devices->Tap(player, *panel->FindChild("Holder/Card/closeTxt")));
    }
    ASSERT_TRUE(devices->Tap(player, "leaveRoomTxt"));
    ASSERT_TRUE(
        devices->PlayUntil([&] { return !devices->On(player, [] { return RoomLink::Client().InRoom(); }); }, 5));
  }
  devices->Play(1);
  ASSERT_TRUE(support::Host(*devices, 0, "Next", 2));  // typed after the first room's name, still in the field
  ASSERT_TRUE(support::Join(*devices, 1, "Класс 7BNext"));
  ASSERT_TRUE(devices->PlayUntil([&] { return Connected(0) && Connected(1); }, 5));
  devices->Play(1);
  for (int player = 0; player < 2; ++player)
    EXPECT_EQ(Log(player).find("first room"), std::string::npos) << player << ": " << Log(player);
  Write(1, "new here");
  EXPECT_NE(Log(0).find("Boris: new here, \n"), std::string::npos) << Log(0);

  // A long talk: the reader's log stays on the newest line...
  const auto view = [&] {
    return devices->On(1, [&] { return devices->Find(1, "RoomChatLog")->Get<ui::ScrollView>()->VerticalPosition(); });
  };
  for (int line = 0; line < 25; ++line) Write(0, "line " + std::to_string(line));
  ASSERT_NE(Log(1).find("line 24"), std::string::npos);
  EXPECT_NEAR(view(), 0, 0.01) << "the newest line is out of sight";
  // ...until the reader scrolls up; a line that comes then leaves the log where the reader put it.
  Node& log = *devices->Find(1, "RoomChatLog");
  const Vec2 at = devices->On(1, [&] { return devices->InterfaceOf(1).PixelCentre(log); });
  devices->InputOf(1).Push({.kind = InputEvent::Kind::Wheel, .position = at, .wheel = {0, 40}});
  devices->Play(0.2);
  const float read = view();
  ASSERT_GT(read, 0.5);
  Write(0, "one more");
  EXPECT_NEAR(view(), read, 0.01);
}

TEST(ChatFormats, ALinesBatchAndThePopupTextAreCutAsShown) {
  EXPECT_EQ(ChatManager::BatchLine({"Ana_83f1", "Bo"}, {"hi", "yo"}), u"Ana: hi, Bo: yo, \n");
  EXPECT_EQ(ChatManager::Truncate("abcdefghijklmnopqrstuvwxy", 20), "abcdefghijklmnopqrst...");
  EXPECT_EQ(ChatManager::Truncate("abcdefghijklmnopqrst", 20), "abcdefghijklmnopqrst");
  // Cut by letters, not bytes: a Cyrillic letter is never split.
  EXPECT_EQ(ChatManager::Truncate("приветприветприветпривет", 20), "приветприветприветпр...");
}

TEST(ChatFormats, AVoiceChannelNameKeepsOnlyAsciiLettersDigitsUnderscoreAndDot) {
  EXPECT_EQ(SpecialClass::RemoveSpecialCharacters("Room_1 grün!"), "Room_1grn");
  EXPECT_EQ(SpecialClass::RemoveSpecialCharacters("a.b-c/d\\e"), "a.bcde");
  EXPECT_EQ(SpecialClass::RemoveSpecialCharacters(""), "");
  EXPECT_EQ(SpecialClass::RemoveSpecialCharacters("Класс مرحبا"), "");
}

TEST(ChatFormats, VoiceChannelRowsPutNoticesFirstAndKeepWhatWasTyped) {
  const struct {
    const char* sender;
    const char* text;
    bool own;
    ChannelRow::Kind kind;
    const char* shown;
    bool right, time;
  } cases[] = {
      {"Ana", "hi", true, ChannelRow::Kind::Own, "hi :Ana ", true, true},
      {"Bo", "yo {0}", false, ChannelRow::Kind::Others, "Bo : yo {0}", false, true},
      {"Bo", "x<Open>y", false, ChannelRow::Kind::Opened, "Bo has begun hosting a match.", false, false},
      {"Ana", "<Closed><Open>", true, ChannelRow::Kind::Opened, "Ana has begun hosting a match.", false, false},
      {"Bo", "<Closed>", false, ChannelRow::Kind::Closed, "Bo's match has ended.", false, false},
      {"<color=red>Eve", "<b>bold</b>", false, ChannelRow::Kind::Others, "<color=red>Eve : <b>bold</b>", false, true},
  };
  for (const auto& c : cases) {
    const ChannelRow row = FormatChannelRow(VoiceChatMessage(c.sender, c.text, "1"), c.own);
    EXPECT_EQ(row.kind, c.kind) << c.text;
    EXPECT_EQ(row.text, c.shown) << c.text;
    EXPECT_EQ(row.rightAligned, c.right) << c.text;
    EXPECT_EQ(row.timeShown, c.time) << c.text;
  }
}

}  // namespace
}  // namespace flickwell::lobby

namespace flickwell::lobby {
namespace {

// The voice chat's buttons as a player meets them, in a campaign that allows voice.
class VoiceFlow : public ChatFlow {
 protected:
  static void AllowVoice(Device& device) {
    device.Run([] {
      content::CampaignData campaign;
      campaign.name = "Starlight";
      campaign.isVoiceChatAvailable = true;
      content::CampaignsUpdateData document;
      document.campaigns.push_back(campaign);
      content::UpdateDataParser::Instance->campaignsUpdateData = document;
      Prefs::SetString(content::kSelectedCampaignPref, "Starlight");
    });
  }
  void SetUp() override {
    beforeRoom = [this] {
      for (int player = 0; player < 2; ++player) AllowVoice(devices->At(player));
      if (failFirstVoiceStart)
        devices->On(1, [this] {
          LobbyPartners& partners = LobbyPartners::Current();
          partners.SetVoiceChat(std::make_unique<FailingFirstStart>(partners.TakeVoiceChat(), *this));
        });
      for (int player = 0; player < 2; ++player)
        devices->On(player, [this, player] {
          VoiceChatManager::changeBackgroundMusicState.Subscribe(
              *VoiceChatManager::Instance, [this, player](bool on) { music[player].push_back(on); });
        });
    };
    ChatFlow::SetUp();
  }
  VoiceClient& Voice(int player) {
    return *devices->On(player, [] { return VoiceServiceManager::Instance->Client(); });
  }

  std::vector<bool> music[2];
  bool failFirstVoiceStart = false;
  int failedStarts = 0, reassigned = 0;

  // The device's own voice chat, whose first start fails as a voice service that is not up yet would.
  class FailingFirstStart final : public VoiceChatPartner {
   public:
    FailingFirstStart(std::unique_ptr<VoiceChatPartner> real, VoiceFlow& flow) : real(std::move(real)), flow(flow) {}
    bool IsAllowed() const override { return real->IsAllowed(); }
    bool IsLoggedIn() const override { return real->IsLoggedIn(); }
    void Join(const std::string& name) override {
      if (flow.failedStarts++ == 0) throw std::runtime_error("the voice service is not there yet");
      real->Join(name);
    }
    void Reassign() override {
      ++flow.reassigned;
      real->Reassign();
    }
    void Leave() override { real->Leave(); }

   private:
    std::unique_ptr<VoiceChatPartner> real;
    VoiceFlow& flow;
  };
};

class VoiceRetryFlow : public VoiceFlow {
 protected:
  void SetUp() override {
    failFirstVoiceStart = true;
    VoiceFlow::SetUp();
  }
};

TEST_F(VoiceRetryFlow, AFailedStartRepointsTheServiceAndIsTriedAgainFiveSecondsLater) {
  EXPECT_EQ(reassigned, 1) << "the service manager is pointed at again before the retry";
  devices->Play(3.5);
  EXPECT_EQ(failedStarts, 1) << "no retry before 5 s";
  ASSERT_TRUE(devices->PlayUntil(
      [&] {
        return devices->On(1,
                           [] { return VoiceServiceManager::Instance && VoiceServiceManager::Instance->IsLoggedIn(); });
      },
      4));
  EXPECT_EQ(failedStarts, 2);
  EXPECT_EQ(reassigned, 1);
}

TEST_F(VoiceFlow, BothJoinTheRoomsChannelMutedAndTheFirstPressShowsTheHeadsetNote) {
  ASSERT_TRUE(devices->PlayUntil(
      [&] {
        return Voice(0).ActiveChannels().size() == 1 && Voice(0).ActiveChannels()[0].joined &&
               Voice(1).ActiveChannels().size() == 1 && Voice(1).ActiveChannels()[0].joined;
      },
      5));
  // The joining device waited for the room's name before it joined: the same channel as the creator.
  EXPECT_EQ(Voice(1).ActiveChannels()[0].name, Voice(0).ActiveChannels()[0].name);
  EXPECT_EQ(Voice(0).ActiveChannels()[0].name, "Flickwell_7B");
  for (int player = 0; player < 2; ++player) {
    EXPECT_TRUE(Voice(player).InputMuted() && Voice(player).OutputMuted()) << player;
    ASSERT_FALSE(music[player].empty());
    EXPECT_TRUE(music[player].back()) << "the music plays while both are muted";
  }
  ASSERT_TRUE(devices->Tap(0, "VoiceChatBtn"));
  Node* speaker = devices->Find(0, "SpeakerBtn");
  ASSERT_TRUE(speaker && devices->Tap(0, *speaker));
  EXPECT_FALSE(Voice(0).OutputMuted());
  EXPECT_FALSE(music[0].back()) << "an open speaker lowers the music";
  EXPECT_TRUE(devices->Find(0, "HeadsetExperienceNotePopup")) << "the first press shows the headset note";
  ASSERT_TRUE(devices->Tap(0, *devices->Find(0, "HeadsetExperienceNotePopup")->FindChild("Holder/Card/okTxt")));
  ASSERT_TRUE(devices->Tap(0, *speaker));
  EXPECT_TRUE(music[0].back());
  EXPECT_FALSE(devices->Find(0, "HeadsetExperienceNotePopup")) << "and only the first";
  EXPECT_TRUE(speaker->FindChild("Off")->ActiveInHierarchy());
  EXPECT_FALSE(speaker->FindChild("On")->ActiveInHierarchy());
}

// The voice channel's lines are written from the match as from the waiting room, though the lobby that named
// the channel stayed behind in the start scene.
TEST_F(VoiceFlow, TheChannelsLinesAreWrittenInTheMatchToo) {
  ASSERT_TRUE(devices->PlayUntil(
      [&] {
        return Voice(0).ActiveChannels().size() == 1 && Voice(0).ActiveChannels()[0].joined &&
               Voice(1).ActiveChannels().size() == 1 && Voice(1).ActiveChannels()[0].joined;
      },
      5));
  devices->On(0, [&] { ASSERT_TRUE(devices->At(0).LoadScene("CarromGame")); });
  devices->Play(0.5);
  ASSERT_FALSE(devices->On(0, [] { return static_cast<bool>(LobbyManager2::Instance); }));
  devices->On(0, [] { VoiceChatManager::Instance->TextChatBtnClick(); });
  devices->Play(0.2);
  Node& field =
      *devices->On(0, [&] { return &devices->At(0).FindComponent<TextChatUI>(true)->MessageInputField->GetNode(); });
  ASSERT_TRUE(devices->Fill(0, field, "well shot"));
  Node* panel = devices->Find(0, "VoiceTextScreen");
  ASSERT_TRUE(panel && devices->Tap(0, *panel->FindChild("Holder/Card/sendTxt")));
  devices->Play(0.5);
  const auto heard = devices->On(1, [&] { return devices->At(1).FindComponent<TextChatUI>(true)->Messages(); });
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].MessageText, "well shot");
}

// On a phone the line is typed on the game's keys, which leave the field focused: it goes out once, whole, and
// not in pieces each time a key takes a tap after the field was touched again. The shift key makes one capital.
TEST_F(VoiceFlow, ALineTypedOnTheGamesKeysGoesOutWhole) {
  ASSERT_TRUE(devices->PlayUntil(
      [&] { return Voice(0).ActiveChannels().size() == 1 && Voice(0).ActiveChannels()[0].joined; }, 5));
  devices->On(0, [] {
    shell::KeyboardScript::Instance->IsMobileDevice("true");
    VoiceChatManager::Instance->TextChatBtnClick();
  });
  devices->Play(0.2);
  Node& field =
      *devices->On(0, [&] { return &devices->At(0).FindComponent<TextChatUI>(true)->MessageInputField->GetNode(); });
  const auto press = [&](const std::string& key) {
    Node* found = devices->Find(0, "Key " + key);
    ASSERT_TRUE(found && devices->Tap(0, *found)) << key;
  };
  press("\u21e7");
  press("G");  // a capital for one letter only
  press("g");
  ASSERT_TRUE(devices->Tap(0, field));  // to put the caret back, say
  press("\u232b");
  press("o");
  EXPECT_TRUE(devices->On(0, [&] { return field.Get<ui::InputField>()->IsFocused(); }));
  devices->Play(0.5);
  const auto heard = [&] {
    return devices->On(1, [&] { return devices->At(1).FindComponent<TextChatUI>(true)->Messages(); });
  };
  EXPECT_TRUE(heard().empty()) << "a line went out before it was sent: " << heard()[0].MessageText;
  // The done key ends the editing, as the return key does, and the field's line goes.
  press("\u2713");
  devices->Play(0.5);
  ASSERT_EQ(heard().size(), 1u);
  EXPECT_EQ(heard()[0].MessageText, "Go");
  EXPECT_FALSE(devices->Find(0, "KeyboardCanvas"));
}

// The voice service dropped a device that went silent (its page stalled, its link with it) while it stayed in
// its room: it logs in again and is back in the room's channel, its microphone closed as after every login.
TEST_F(VoiceFlow, AVoiceConnectionLostInTheRoomComesBackMuted) {
  const auto inChannel = [&](int player) {
    return Voice(player).LoginState() == VoiceLoginState::LoggedIn && !Voice(player).ActiveChannels().empty() &&
           Voice(player).ActiveChannels()[0].joined;
  };
  ASSERT_TRUE(devices->PlayUntil([&] { return inChannel(0) && inChannel(1); }, 10));
  const std::string channel = Voice(1).ActiveChannels()[0].name;
  ASSERT_TRUE(devices->Tap(1, "VoiceChatBtn"));
  ASSERT_TRUE(devices->Tap(1, *devices->Find(1, "MicBtn")));
  ASSERT_FALSE(Voice(1).InputMuted());
  ASSERT_TRUE(devices->Tap(1, *devices->Find(1, "HeadsetExperienceNotePopup")->FindChild("Holder/Card/okTxt")));
  devices->NetworkOf(1).CutSockets("/ws/voice");
  ASSERT_TRUE(devices->PlayUntil([&] { return Voice(1).LoginState() == VoiceLoginState::LoggedOut; }, 20));
  ASSERT_TRUE(devices->PlayUntil([&] { return inChannel(1); }, 15)) << "the voice chat stayed away";
  EXPECT_EQ(Voice(1).ActiveChannels()[0].name, channel);
  EXPECT_TRUE(Voice(1).InputMuted()) << "the microphone opened with the new login";
  EXPECT_TRUE(devices->Find(1, "ChatMenu"));
}

TEST_F(VoiceFlow, LeavingTheRoomLogsOutAndGivesTheMusicBack) {
  ASSERT_TRUE(devices->PlayUntil([&] { return Voice(1).LoginState() == VoiceLoginState::LoggedIn; }, 5));
  ASSERT_TRUE(devices->Tap(1, "leaveRoomTxt"));
  devices->Play(1.5);
  EXPECT_EQ(Voice(1).LoginState(), VoiceLoginState::LoggedOut);
  EXPECT_TRUE(music[1].back());
  EXPECT_FALSE(devices->Find(1, "ChatMenu"));
}

}  // namespace
}  // namespace flickwell::lobby

namespace flickwell::lobby {
namespace {

// The voice channel's lines are the room's: the next room's panel starts empty, and its lines follow the newest.
TEST_F(VoiceFlow, TheVoiceChannelsLinesStartEmptyInEachRoom) {
  const auto joined = [&](int player) {
    return devices->PlayUntil(
        [&] { return !Voice(player).ActiveChannels().empty() && Voice(player).ActiveChannels()[0].joined; }, 10);
  };
  const auto say = [&](int player, const std::string& line) {
    if (!devices->Find(player, "VoiceTextScreen")) {
      ASSERT_TRUE(devices->Tap(player, "TextChatBtn"));
    }
    Node& field = *devices->On(
        player, [&] { return &devices->At(player).FindComponent<TextChatUI>(true)->MessageInputField->GetNode(); });
    ASSERT_TRUE(devices->Fill(player, field, line));
    ASSERT_TRUE(devices->Tap(player, *devices->Find(player, "VoiceTextScreen")->FindChild("Holder/Card/sendTxt")));
    devices->Play(0.5);
  };
  const auto rows = [&](int player) {
    return devices->On(
        player, [&] { return devices->At(player).FindComponent<TextChatUI>(true)->ChatContentObj->Children().size(); });
  };
  ASSERT_TRUE(joined(0) && joined(1));
  say(0, "first room");
  ASSERT_EQ(rows(1), 1u);
  for (int player : {1, 0}) {
    if (Node* panel = devices->Find(player, "VoiceTextScreen")) {
      ASSERT_TRUE(devices->Tap(player, *panel->FindChild("Holder/Card/closeTxt")));
    }
    ASSERT_TRUE(devices->Tap(player, "leaveRoomTxt"));
    ASSERT_TRUE(
        devices->PlayUntil([&] { return !devices->On(player, [] { return RoomLink::Client().InRoom(); }); }, 5));
  }
  devices->Play(1);
  ASSERT_TRUE(support::Host(*devices, 0, "Next", 2));
  ASSERT_TRUE(support::Join(*devices, 1, "Класс 7BNext"));
  ASSERT_TRUE(joined(0) && joined(1));
  ASSERT_TRUE(devices->Tap(1, "TextChatBtn"));
  for (int player = 0; player < 2; ++player) {
    EXPECT_EQ(rows(player), 0u) << player;
    EXPECT_TRUE(
        devices->On(player, [&] { return devices->At(player).FindComponent<TextChatUI>(true)->Messages(); }).empty())
        << player;
  }
  for (int line = 0; line < 12; ++line) say(0, "line " + std::to_string(line));
  EXPECT_EQ(rows(1), 12u);
  EXPECT_TRUE(devices->On(1, [&] { return devices->Find(1, "VoiceChannelLines")->Get<ui::ScrollView>()->AtBottom(); }))
      << "the newest line is out of sight";
}

// A voice connection that went without a logout, by a cut link or by the server's restart, leaves the client
// muted; entering the next room logs in again, and that login must not open what the player never opened.
TEST_F(VoiceFlow, EveryLoginLeavesTheMicrophoneAndTheSpeakerMutedAlsoAfterALostConnection) {
  const auto loggedIn = [&](int player) {
    return devices->PlayUntil(
        [&] {
          return Voice(player).LoginState() == VoiceLoginState::LoggedIn && !Voice(player).ActiveChannels().empty() &&
                 Voice(player).ActiveChannels()[0].joined;
        },
        10);
  };
  const auto shownMuted = [&](int player, const char* button) {
    Node* found = devices->Find(player, button);
    return found && found->FindChild("Off")->ActiveInHierarchy() && !found->FindChild("On")->ActiveInHierarchy();
  };
  ASSERT_TRUE(loggedIn(1));
  // The voice link goes; the rooms stay. The player leaves (the full room closed behind it) and hosts its own.
  devices->NetworkOf(1).CutSockets("/ws/voice");
  ASSERT_TRUE(devices->PlayUntil([&] { return Voice(1).LoginState() == VoiceLoginState::LoggedOut; }, 20));
  ASSERT_TRUE(devices->Tap(1, "leaveRoomTxt"));
  devices->Play(1.5);
  ASSERT_TRUE(support::Host(*devices, 1, "Second", 2));
  ASSERT_TRUE(loggedIn(1));
  EXPECT_TRUE(Voice(1).InputMuted()) << "the microphone opened by itself";
  EXPECT_TRUE(Voice(1).OutputMuted()) << "the speaker opened by itself";
  EXPECT_TRUE(music[1].back());
  ASSERT_TRUE(devices->Tap(1, "VoiceChatBtn"));
  EXPECT_TRUE(shownMuted(1, "MicBtn") && shownMuted(1, "SpeakerBtn"));

  // The server dies; both come back by the reconnect button, and the host makes a new room that the other joins.
  devices->Server().Restart(2);
  ASSERT_TRUE(devices->PlayUntil(
      [&] { return devices->Find(0, "DisconnectedPopup") && devices->Find(1, "DisconnectedPopup"); }, 20));
  devices->Play(3);
  for (int player = 0; player < 2; ++player) {
    EXPECT_FALSE(devices->Find(player, "VoiceChatScreen")) << player;
    ASSERT_TRUE(devices->Tap(player, "reconnectTxt"));
  }
  ASSERT_TRUE(devices->PlayUntil(
      [&] {
        return devices->On(0, [] { return RoomLink::Client().InLobby(); }) &&
               devices->On(1, [] { return RoomLink::Client().InLobby(); });
      },
      10));
  ASSERT_TRUE(support::Host(*devices, 0, "Again", 2));
  // The host's form still holds the first room's name, and the new words were typed after it.
  ASSERT_TRUE(support::Join(*devices, 1, "Класс 7BAgain"));
  for (int player = 0; player < 2; ++player) {
    ASSERT_TRUE(loggedIn(player)) << player;
    EXPECT_TRUE(Voice(player).InputMuted() && Voice(player).OutputMuted()) << player;
    EXPECT_TRUE(music[player].back()) << player;
  }
}

}  // namespace
}  // namespace flickwell::lobby
