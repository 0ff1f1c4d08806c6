/*
 * Runs the lobby from sign-in to match start, with one real server host and two complete game
 * hosts in a single process. The server runs on its own thread. The test thread steps both games
 * frame by frame until a condition holds or wall-clock time runs out, so nothing moves in a game
 * unless PlayUntil is running. Each step waits for the state that the next one builds on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/game_host.h"
#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/multiplayer_settings.h"
#include "platform/resources.h"
#include "server/host/server_host.h"

namespace flickwell::lobby {
namespace {

// The same meeting as in the simulation, once over real sockets to the real server program's host,
// on the real clock.
class LobbyOverSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    BuiltInResources::SetFolder(
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
    root = std::filesystem::temp_directory_path() / ("flickwell-sockets-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "content");
    server::HostSettings settings;
    // Port 0 has the system choose a free port, so the games' address is built from host->Port()
    // and not from these settings.
    settings.port = 0;
    settings.contentFolder = root / "content";
    settings.dataFolder = root / "server";
    settings.log = [](const std::string&) {};
    host = std::make_unique<server::ServerHost>(settings);
    serving = std::thread([this] { host->Run(); });
    for (int i = 0; i < 2; ++i) {
      app::GameHostSetup setup;
      setup.name = "player" + std::to_string(i + 1);
      setup.dataFolder = (root / setup.name).string();
      setup.server = "http://127.0.0.1:" + std::to_string(host->Port());
      games[i] = std::make_unique<app::GameHost>(setup);
      // The scene is one marker node, so finding "MatchStandIn" on a device shows that it has gone
      // on to the match.
      games[i]->GetDevice().Run(
          [&] { games[i]->GetDevice().RegisterScene("CarromGame", [](Device& d) { d.CreateNode("MatchStandIn"); }); });
    }
  }
  // The games go while the server still runs. Stop has to come before join, or join would wait for
  // Run without end, and the folders go once nobody uses them.
  void TearDown() override {
    for (auto& game : games) game.reset();
    host->Stop();
    serving.join();
    std::filesystem::remove_all(root);
  }

  // Steps both games before each look at the condition. It returns false at the deadline without a
  // last look, so a limit of 0 fails without calling done.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& game : games) game->Frame(1.0 / 60);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return false;
  }
  template <class Work>
  void On(int player, Work work) {
    // Inside Run, statics such as LobbyManager2::Instance and RoomLink::Client() stand for this
    // player's device, though both games share the process.
    games[player]->GetDevice().Run(work);
  }
  bool InRoom(int player) {
    bool in = false;
    On(player, [&] { in = RoomLink::Client().InRoom(); });
    return in;
  }
  void Register(int player, const char16_t* name) {
    On(player, [&] {
      LobbyManager2& lobby = *LobbyManager2::Instance;
      lobby.playerNameInput->SetText(name);
      lobby.emailInput->SetText(Text(name) + u"@example.org");
      lobby.divisionInput->SetText(u"7B");
      GDRPScreenCtrl::Instance->isGDRPSelected = true;
      lobby.ShowHostOrJoinScreenBtnClick();
    });
  }

  std::filesystem::path root;
  std::unique_ptr<server::ServerHost> host;
  std::thread serving;
  std::unique_ptr<app::GameHost> games[2];
};

TEST_F(LobbyOverSockets, TwoPlayersMeetAndStartTheMatch) {
  auto connected = [&] {
    bool both = true;
    for (int i = 0; i < 2; ++i) On(i, [&] { both = both && RoomLink::Client().InLobby(); });
    return both;
  };
  ASSERT_TRUE(PlayUntil(connected, 10));
  Register(0, u"Ana");
  Register(1, u"Boris");
  On(0, [] {
    HostJoinRoomManager& screens = *HostJoinRoomManager::instance;
    screens.roomCreateInputfield->SetText(u"Sockets");
    screens.HostRoom();
  });
  ASSERT_TRUE(PlayUntil([&] { return InRoom(0); }, 10));
  // The joiner needs the full name: "Sockets" typed by the host is listed as "Flickwell_Sockets".
  On(1, [] { LobbyManager2::Instance->ReceiveCallForJoiningSpecificRoom("Flickwell_Sockets"); });
  ASSERT_TRUE(PlayUntil([&] { return InRoom(1); }, 10));
  On(0, [] { LobbyManager2::Instance->StartGamePlay(); });
  auto inMatch = [&] {
    bool both = true;
    for (int i = 0; i < 2; ++i) On(i, [&] { both = both && games[i]->GetDevice().Find("MatchStandIn"); });
    return both;
  };
  ASSERT_TRUE(PlayUntil(inMatch, 10));
  // 0 means not numbered yet; the host then gets 1 and the joiner 2.
  int ids[2] = {0, 0};
  auto numbered = [&] {
    for (int i = 0; i < 2; ++i) On(i, [&] { ids[i] = MultiplayerSettings::multiplayerSetting->playerID; });
    return ids[0] && ids[1];
  };
  EXPECT_TRUE(PlayUntil(numbered, 3));
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 2);
}

}  // namespace
}  // namespace flickwell::lobby
