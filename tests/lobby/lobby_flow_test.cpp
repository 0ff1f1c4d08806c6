#include <gtest/gtest.h>

#include "content/update_api_manager.h"
#include "lobby/game_timer.h"
#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/multiplayer_settings.h"
#include "lobby/room_session.h"
#include "match/client_manager.h"
#include "platform/prefs.h"
#include "platform/ui/input_field.h"
#include "support/lobby_steps.h"
#include "support/simulated_devices.h"

namespace flickwell::lobby {
namespace {

using support::SimulatedDevices;

constexpr double kSplashSeconds = 4.6;  // the splash, then the registration screen's first moment

// The match scene is another part of the game; here a stand-in that the room can load.
void MatchStandIn(Device& device) {
  device.RegisterScene("CarromGame", [](Device& d) { d.CreateNode("MatchStandIn"); });
}

class LobbyFlow : public ::testing::Test {
 protected:
  void Start(int count) {
    devices = std::make_unique<SimulatedDevices>(count, 11, MatchStandIn);
    devices->Play(kSplashSeconds);
  }

  Node& Field(int player, const std::string& caption) {
    Node* form = devices->Find(player, "RegistrationCanvas");
    Node* field = form ? form->FindChild("Column/Form/Card/" + caption + "/Input") : nullptr;
    EXPECT_TRUE(field) << caption;
    return *field;
  }

  void Register(int player, const std::string& name, bool consent = true) {
    ASSERT_TRUE(devices->Fill(player, Field(player, "nameTxt"), name));
    ASSERT_TRUE(devices->Fill(player, Field(player, "emailTxt"), name + "@example.org"));
    ASSERT_TRUE(devices->Fill(player, Field(player, "divisionTxt"), "7B"));
    if (consent) {
      ASSERT_TRUE(TapConsent(player));
    }
    devices->Play(0.1);
  }

  // The box itself: the words beside it are the link to the legal texts.
  bool TapConsent(int player) {
    Node* row = devices->Find(player, "consentTxt");
    return row && devices->Tap(player, *row->FindChild("Box"));
  }

  bool ContinueEnabled(int player) {
    return devices->On(player, [] { return LobbyManager2::Instance->createRoomBtn->Interactable(); });
  }

  void Host(int player, const std::string& room, const std::string& limit = "") {
    ASSERT_TRUE(devices->Tap(player, "continueTxt"));
    ASSERT_TRUE(devices->Tap(player, "hostRoomTxt"));
    Node* page = devices->Find(player, "HostRoomNameInputScreen");
    ASSERT_TRUE(page);
    ASSERT_TRUE(devices->Fill(player, *page->FindChild("Column/Card/roomNameTxt/Input"), room));
    if (!limit.empty()) {
      Node& players = *page->FindChild("Column/Card/playersCountTxt/Input");
      devices->On(player, [&] { players.Get<ui::InputField>()->SetText(ToText(limit)); });
    }
    ASSERT_TRUE(devices->Tap(player, "createRoomTxt"));
    ASSERT_TRUE(devices->PlayUntil([&] { return InRoom(player); }, 5)) << "player " << player << " never got in";
  }

  void OpenRoomList(int player) {
    ASSERT_TRUE(devices->Tap(player, "continueTxt"));
    ASSERT_TRUE(devices->Tap(player, "joinRoomTxt"));
  }

  bool InRoom(int player) {
    return devices->On(player, [] { return RoomLink::Client().InRoom(); });
  }

  float Remaining(int player) {
    return devices->On(player, [] { return GameTimer::Instance ? GameTimer::Instance->remaingTime : -1.f; });
  }

  std::unique_ptr<SimulatedDevices> devices;
};

TEST_F(LobbyFlow, TwoPlayersMeetCountDownAndStandInTheMatchWithTheirIds) {
  Start(2);
  Register(0, "Ana");
  Register(1, "Boris");
  ASSERT_TRUE(ContinueEnabled(0) && ContinueEnabled(1));
  Host(0, "7B Champions");
  devices->Play(1);
  EXPECT_LT(Remaining(0), 90);
  // The host's start button, greyed while the host is alone; it must not move as the second player comes in.
  const auto startPlace = [&] {
    Node* start = devices->Find(0, "startGameTxt");
    return start ? devices->On(0, [&] { return start->LaidOutRect(); }) : Rect{};
  };
  const Rect startAlone = startPlace();
  EXPECT_GT(startAlone.height, 0);

  OpenRoomList(1);
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "RoomRow") != nullptr; }, 5));
  Node* row = devices->Find(1, "RoomRow");
  auto* shown = row->FindChild("Words/RoomName")->Get<ui::Label>();
  EXPECT_EQ(ToUtf8(shown->GetText()), "7B Champions");
  EXPECT_EQ(ToUtf8(row->FindChild("Words/PlayersInRoom")->Get<ui::Label>()->GetText()), "1/2");
  ASSERT_TRUE(devices->Tap(1, *row->FindChild("joinTxt")));
  ASSERT_TRUE(devices->PlayUntil([&] { return InRoom(1); }, 5));
  devices->Play(1);

  // The joiner counts from the host's remaining whole seconds; both count down.
  float host = Remaining(0), guest = Remaining(1);
  EXPECT_GT(guest, 80);
  EXPECT_NEAR(host, guest, 1.5f);
  devices->Play(1);
  EXPECT_LT(Remaining(1), guest);
  for (int player = 0; player < 2; ++player) {
    auto names = devices->On(player, [] { return match::ClientManager::Instance->InGamePlayersList; });
    ASSERT_EQ(names.size(), 2u) << player;
    EXPECT_EQ(names[0].substr(0, 4), "Ana_");
    EXPECT_EQ(names[1].substr(0, 6), "Boris_");
  }
  // The form became the player's learning record, for the quiz and the relay alike.
  auto player = devices->On(1, [] { return match::ClientManager::Instance->m_Player; });
  EXPECT_EQ(ToUtf8(player.username.value_or(Text())).substr(0, 6), "Boris_");
  EXPECT_EQ(ToUtf8(player.division.value_or(Text())), "7B");
  // The music's switch came with the room, on both devices; back at the form it goes.
  for (int player = 0; player < 2; ++player) EXPECT_TRUE(devices->Find(player, "MusicBtn")) << player;
  ASSERT_TRUE(devices->Tap(1, "MusicBtn"));
  EXPECT_EQ(devices->On(1, [] { return Prefs::GetInt("BgMusicAudioSourceActive"); }), 0);
  ASSERT_TRUE(devices->Tap(1, "MusicBtn"));
  // Only the host may start, and only now that a second player is in.
  EXPECT_EQ(devices->Find(1, "startGameTxt"), nullptr);
  ASSERT_TRUE(devices->Find(0, "startGameTxt"));
  const Rect startWithTwo = startPlace();
  EXPECT_EQ(startWithTwo.y, startAlone.y) << "Start match moved as the second player came in";
  EXPECT_EQ(startWithTwo.x, startAlone.x);
  int boards = 0;
  devices->On(0, [&] { RoomSession::onSpawnBoard.Subscribe(*RoomSession::room, [&](RoomSession*) { boards += 1; }); });
  ASSERT_TRUE(devices->Tap(0, "startGameTxt"));
  ASSERT_TRUE(
      devices->PlayUntil([&] { return devices->Find(0, "MatchStandIn") && devices->Find(1, "MatchStandIn"); }, 5));
  devices->Play(1);
  for (int player = 0; player < 2; ++player) {
    int id = devices->On(player, [] { return MultiplayerSettings::multiplayerSetting->playerID; });
    EXPECT_EQ(id, player + 1);
  }
  // Each device's match scene reported in; the board went up once, on the master device.
  EXPECT_EQ(boards, 1);
  EXPECT_TRUE(devices->On(0, [] { return match::ClientManager::Instance->m_IsGameStarted; }));
}

// A delay spike on the master device's link: the joiner is in the room seconds before the master device
// hears of it, and its start button stays greyed until then. The host presses it once it lights up.
TEST_F(LobbyFlow, TheStartWaitsForTheMasterDeviceToHearTheJoinerThroughAStalledLink) {
  Start(2);
  Register(0, "Ana");
  Register(1, "Boris");
  Host(0, "Slow Link");
  OpenRoomList(1);
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "RoomRow") != nullptr; }, 5));
  devices->NetworkOf(0).StallIncoming(4);
  ASSERT_TRUE(devices->Tap(1, *devices->Find(1, "RoomRow")->FindChild("joinTxt")));
  ASSERT_TRUE(devices->PlayUntil([&] { return InRoom(1); }, 5));
  auto startLit = [&] {
    return devices->On(0, [] { return LobbyManager2::Instance->startGameBtn.back()->Interactable(); });
  };
  EXPECT_FALSE(startLit());

  ASSERT_TRUE(support::StartMatch(*devices, 0));
  EXPECT_TRUE(
      devices->PlayUntil([&] { return devices->Find(0, "MatchStandIn") && devices->Find(1, "MatchStandIn"); }, 5));
}

TEST_F(LobbyFlow, AFullRoomTurnsAJoinerAwayWithItsOwnText) {
  Start(3);
  for (int player = 0; player < 3; ++player) Register(player, "P" + std::to_string(player));
  Host(0, "Duo");
  OpenRoomList(1);
  OpenRoomList(2);
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(2, "RoomRow") != nullptr; }, 5));
  ASSERT_TRUE(devices->Tap(1, *devices->Find(1, "RoomRow")->FindChild("joinTxt")));
  ASSERT_TRUE(devices->PlayUntil([&] { return InRoom(1); }, 5));
  // The third player's list was taken while the room still had a place.
  devices->On(2, [] { LobbyManager2::Instance->ReceiveCallForJoiningSpecificRoom("Flickwell_Duo"); });
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(2, "RoomFailurePopup") != nullptr; }, 5));
  auto text = devices->On(2, [] { return ToUtf8(LobbyManager2::Instance->roomErrorMsgTextbox->GetText()); });
  EXPECT_EQ(text, "This room is full. Join another room or create your own.");
  EXPECT_FALSE(InRoom(2));
  // The popup goes after a while and the form is back.
  devices->Play(5.5);
  EXPECT_EQ(devices->Find(2, "RoomFailurePopup"), nullptr);
  EXPECT_TRUE(devices->Find(2, "continueTxt"));
}

TEST_F(LobbyFlow, ConsentIsNeededAndTwoTapsTakeItBack) {
  Start(1);
  Register(0, "Ana", false);
  EXPECT_FALSE(ContinueEnabled(0));
  ASSERT_TRUE(TapConsent(0));
  devices->Play(0.1);
  EXPECT_TRUE(ContinueEnabled(0));
  ASSERT_TRUE(TapConsent(0));
  devices->Play(0.1);
  EXPECT_FALSE(ContinueEnabled(0));
  // A blank behind the address makes it invalid, and the form says so.
  devices->On(0, [] { LobbyManager2::Instance->emailInput->SetText(u"ana@example.org "); });
  devices->Play(0.1);
  EXPECT_TRUE(devices->Find(0, "invalidEmailTxt"));
}

TEST_F(LobbyFlow, TabMovesOneFieldAlongAndRoundToTheName) {
  Start(1);
  ASSERT_TRUE(devices->Tap(0, Field(0, "nameTxt")));
  devices->Type(0, "Ana");
  for (const char* typed : {"ana@example.org", "7B", "-Lee"}) {
    devices->Key(0, Key::Tab);
    devices->Type(0, typed);
  }
  devices->Play(0.1);
  auto text = [&](Ref<ui::InputField> LobbyManager2::*field) {
    return devices->On(0, [field] { return ToUtf8((LobbyManager2::Instance.Get()->*field)->GetText()); });
  };
  EXPECT_EQ(text(&LobbyManager2::playerNameInput), "Ana-Lee");
  EXPECT_EQ(text(&LobbyManager2::emailInput), "ana@example.org");
  EXPECT_EQ(text(&LobbyManager2::divisionInput), "7B");
}

TEST_F(LobbyFlow, TheSavedFormIsOfferedOnlyWithContentAndFillsTheForm) {
  const struct {
    bool campaign;
    bool saved;
    bool offered;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    devices.reset();
    devices = std::make_unique<SimulatedDevices>(1, 5, [&](Device&) {
      if (c.saved) {
        Prefs::SetInt("isInitialData", 1);
        Prefs::SetString("SavedRegFillData",
                         R"({"userName":"Ana","userEmail":"ana@example.org","userAge":null,"userDivision":"7B"})");
      }
      LobbyPartners::Current().hasCampaign = [campaign = c.campaign] { return campaign; };
    });
    devices->Play(kSplashSeconds);
    bool shown = devices->Find(0, "RegistrationDataFillPopup") != nullptr;
    EXPECT_EQ(shown, c.offered) << c.campaign << c.saved;
    if (!shown) continue;
    ASSERT_TRUE(devices->Tap(0, "savedFormYesTxt"));
    devices->Play(0.1);
    EXPECT_EQ(devices->Find(0, "RegistrationDataFillPopup"), nullptr);
    EXPECT_TRUE(devices->On(0, [] { return GDRPScreenCtrl::Instance->isGDRPSelected; }));
    EXPECT_EQ(devices->On(0, [] { return ToUtf8(LobbyManager2::Instance->divisionInput->GetText()); }), "7B");
    EXPECT_TRUE(ContinueEnabled(0));
  }
}

TEST_F(LobbyFlow, ARoomNameThatIsTakenIsRefusedOnTheHostForm) {
  Start(2);
  Register(0, "Ana");
  Register(1, "Boris");
  Host(0, "Duo");
  OpenRoomList(1);
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "RoomRow") != nullptr; }, 5));
  ASSERT_TRUE(devices->Tap(1, *devices->Find(1, "AvailableRoomsListScreen")->FindChild("Corner/BackButton")));
  ASSERT_TRUE(devices->Tap(1, "hostRoomTxt"));
  Node* page = devices->Find(1, "HostRoomNameInputScreen");
  ASSERT_TRUE(page);
  ASSERT_TRUE(devices->Fill(1, *page->FindChild("Column/Card/roomNameTxt/Input"), "Duo"));
  ASSERT_TRUE(devices->Tap(1, "createRoomTxt"));
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "RoomFormNotice") != nullptr; }, 5));
  auto notice = devices->On(1, [] { return ToUtf8(HostJoinRoomManager::instance->roomJoinFailureText->GetText()); });
  EXPECT_EQ(notice, "Room with the same name already exist!!!");
  EXPECT_TRUE(devices->Find(1, "HostRoomNameInputScreen"));
  EXPECT_FALSE(InRoom(1));
}

// New content restarts the start scene with the connection kept in the lobby: the new screens must still list
// the rooms that the lobby heard of before.
TEST_F(LobbyFlow, TheRoomListAfterARestartShowsTheRoomsMadeBeforeIt) {
  Start(2);
  Register(0, "Ana");
  Host(0, "Duo");
  devices->Play(1);
  ASSERT_TRUE(devices->On(1, [] { return RoomLink::Client().InLobby() && !RoomLink::Client().Rooms().empty(); }));
  devices->On(1, [&] { content::UpdateAPIManager::Instance->CallToLoadScene(0); });
  devices->Play(kSplashSeconds);
  Register(1, "Boris");
  OpenRoomList(1);
  EXPECT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "RoomRow") != nullptr; }, 5));
}

TEST_F(LobbyFlow, WhenTheHostLeavesTheOtherPlayerGetsTheStartButton) {
  Start(2);
  Register(0, "Ana");
  Register(1, "Boris");
  Host(0, "Duo");
  OpenRoomList(1);
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "RoomRow") != nullptr; }, 5));
  ASSERT_TRUE(devices->Tap(1, *devices->Find(1, "RoomRow")->FindChild("joinTxt")));
  ASSERT_TRUE(devices->PlayUntil([&] { return InRoom(1); }, 5));
  devices->Play(2.5);
  EXPECT_EQ(devices->Find(1, "startGameTxt"), nullptr);
  ASSERT_TRUE(devices->Tap(0, "leaveRoomTxt"));
  // Back at the form, out of the room; the one left behind becomes the host within two seconds.
  EXPECT_TRUE(devices->PlayUntil([&] { return devices->Find(0, "continueTxt") != nullptr && !InRoom(0); }, 2));
  EXPECT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "startGameTxt") != nullptr; }, 2.5));
}

TEST_F(LobbyFlow, ALostServerIsShownAndReconnectBringsTheLobbyBack) {
  Start(1);
  Register(0, "Ana");
  Host(0, "Gone");
  EXPECT_TRUE(devices->Find(0, "MusicBtn"));
  devices->NetworkOf(0).Cut();
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(0, "DisconnectedPopup") != nullptr; }, 20));
  EXPECT_FALSE(devices->Find(0, "MusicBtn")) << "the room's music switch stays over the form";
  // Reconnecting while the network is still away fails again, and says so again.
  ASSERT_TRUE(devices->Tap(0, "reconnectTxt"));
  devices->Play(0.5);
  EXPECT_TRUE(devices->Find(0, "DisconnectedPopup"));
  devices->NetworkOf(0).Restore();
  ASSERT_TRUE(devices->Tap(0, "reconnectTxt"));
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->On(0, [] { return RoomLink::Client().InLobby(); }); }, 5));
  EXPECT_EQ(devices->Find(0, "DisconnectedPopup"), nullptr);
  // The room went with the server: the player is back at the form, not in a waiting room of nobody.
  EXPECT_EQ(devices->Find(0, "PlayersListScreen"), nullptr);
  EXPECT_TRUE(devices->Find(0, "continueTxt"));
}

// A countdown belongs to its room: the one of a room that was left must not end the next room's early, on
// the host's side (the prompt) or the joiner's (the number it shows).
TEST_F(LobbyFlow, LeavingARoomEndsItsCountdownAndTheNextRoomCountsItsOwnNinetySeconds) {
  Start(2);
  Register(0, "Ana");
  Register(1, "Boris");
  Host(0, "First");
  OpenRoomList(1);
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "RoomRow") != nullptr; }, 5));
  ASSERT_TRUE(devices->Tap(1, *devices->Find(1, "RoomRow")->FindChild("joinTxt")));
  ASSERT_TRUE(devices->PlayUntil([&] { return InRoom(1); }, 5));
  devices->Play(40);
  ASSERT_LT(Remaining(0), 52);
  for (int player : {1, 0}) {
    ASSERT_TRUE(devices->Tap(player, "leaveRoomTxt"));
    ASSERT_TRUE(devices->PlayUntil([&] { return !InRoom(player); }, 5));
  }
  // The host's form keeps the first room's name; what it types now follows it.
  Host(0, "Second");
  const double hosted = devices->Server().Now();
  ASSERT_TRUE(support::Join(*devices, 1, "FirstSecond"));
  const auto shown = [&](int player) {
    Node* label = devices->Find(player, "Countdown");
    return label ? std::stoi(ToUtf8(label->Get<ui::Label>()->GetText())) : -1;
  };
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Server().Now() - hosted > 60; }, 70));
  EXPECT_EQ(devices->Find(0, "AskStartGame"), nullptr) << "the first room's countdown ended the second's";
  for (int player = 0; player < 2; ++player) {
    EXPECT_GT(Remaining(player), 25) << player;
    EXPECT_NEAR(shown(player), 30, 2) << player;
  }
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(0, "AskStartGame") != nullptr; }, 35));
  EXPECT_NEAR(devices->Server().Now() - hosted, 90, 1);
}

TEST_F(LobbyFlow, AtTheEndOfTheCountdownTheHostWaitsLongerOrStarts) {
  Start(2);
  Register(0, "Ana");
  Register(1, "Boris");
  Host(0, "Late");
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(0, "AskStartGame") != nullptr; }, 95));
  // The prompt blocks the chats' row at the foot of the screen as it blocks the rest.
  ASSERT_NE(devices->Find(0, "OpenChatBtn"), nullptr);
  for (const char* button : {"OpenChatBtn", "TextChatBtn", "VoiceChatBtn"})
    if (devices->Find(0, button)) {
      EXPECT_FALSE(devices->Tap(0, button)) << button;
    }
  // Alone, the host can't start from the prompt either.
  EXPECT_FALSE(devices->On(0, [] { return LobbyManager2::Instance->startGameBtn.front()->Interactable(); }));
  ASSERT_TRUE(devices->Tap(0, "waitLongerTxt"));
  EXPECT_GT(Remaining(0), 89);
  OpenRoomList(1);
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(1, "RoomRow") != nullptr; }, 5));
  ASSERT_TRUE(devices->Tap(1, *devices->Find(1, "RoomRow")->FindChild("joinTxt")));
  ASSERT_TRUE(devices->PlayUntil([&] { return devices->Find(0, "AskStartGame") != nullptr; }, 95));
  EXPECT_EQ(devices->Find(1, "AskStartGame"), nullptr) << "only the host is asked";
  ASSERT_TRUE(devices->Tap(0, "startNowTxt"));
  EXPECT_TRUE(
      devices->PlayUntil([&] { return devices->Find(0, "MatchStandIn") && devices->Find(1, "MatchStandIn"); }, 5));
}

}  // namespace
}  // namespace flickwell::lobby
