/*
 * Runs two game hosts in one process and checks that their screens, preferences, singletons and
 * ability to quit stay separate. SetUp gives each host its own data folder, keyboard and input
 * queue, and Play steps both by the same amount. Whatever belongs to one game is looked up inside
 * that device's Run, which decides whose Instance and Prefs are meant.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_host.h"
#include "content/update_api_manager.h"
#include "platform/files.h"
#include "platform/native/null_text_input.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/label.h"
#include "shell/sfx_manager.h"

namespace flickwell::scenes {
namespace {

// The process id keeps test runs going on side by side apart, and removing leftovers means a game
// starts with no stored preferences. The folder is not created here.
std::string TemporaryFolder(const std::string& name) {
  auto folder = std::filesystem::temp_directory_path() / ("flickwell-test-" + std::to_string(getpid()) + "-" + name);
  std::filesystem::remove_all(folder);
  return folder.string();
}

// Two whole games in one process, stepped in turn under one clock.
class TwoGames : public ::testing::Test {
 protected:
  void SetUp() override {
    // Goes two levels up from the running executable: /build/bin/tests gives /build/resources.
    BuiltInResources::SetFolder(
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
    for (int i = 0; i < 2; ++i) {
      app::GameHostSetup setup;
      setup.name = "player" + std::to_string(i + 1);
      setup.dataFolder = TemporaryFolder(setup.name);
      setup.textInput = &keyboards[i];
      setup.input = &inputs[i];
      games[i] = std::make_unique<app::GameHost>(setup);
    }
  }
  void TearDown() override {
    for (auto& game : games) {
      std::string folder;
      // The folder's path is asked for while the game still lives, and the folder is deleted only
      // after the game is gone, so files written during its shutdown go too.
      game->GetDevice().Run([&] { folder = Prefs::DataFolder(); });
      game.reset();
      std::filesystem::remove_all(folder);
    }
  }
  void Play(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60)
      for (auto& game : games) game->Frame(1.0 / 60);
  }
  bool Shows(int player, const char* canvas) {
    bool shown = false;
    games[player]->GetDevice().Run([&] { shown = games[player]->GetDevice().Find(canvas) != nullptr; });
    return shown;
  }

  // Declared before the games, which hold pointers to them: members are destroyed in reverse
  // order, so these outlive the hosts.
  NullTextInput keyboards[2];
  InputQueue inputs[2];
  std::unique_ptr<app::GameHost> games[2];
};

TEST_F(TwoGames, EachShowsTheSplashThenTheRegistrationWithItsOwnState) {
  Play(1);
  EXPECT_TRUE(Shows(0, "SplashCanvas") && Shows(1, "SplashCanvas"));
  EXPECT_FALSE(Shows(0, "RegistrationCanvas"));
  // One player turns the music off; the other's stays on.
  games[0]->GetDevice().Run([] { shell::SFXManager::Instance->BgMusicAudioSourceActivationBtn(); });
  // Together with the first second this makes 4.5 s, by which time the splash has given way to the
  // registration.
  Play(3.5);
  for (int player = 0; player < 2; ++player) {
    EXPECT_FALSE(Shows(player, "SplashCanvas")) << player;
    EXPECT_TRUE(Shows(player, "RegistrationCanvas")) << player;
  }
  int music[2];
  shell::SFXManager* managers[2];
  for (int player = 0; player < 2; ++player)
    games[player]->GetDevice().Run([&] {
      // The default of -1 tells "never written" from a stored 0, so the second player's -1 shows
      // that the first one's change did not leak over.
      music[player] = Prefs::GetInt("BgMusicAudioSourceActive", -1);
      managers[player] = shell::SFXManager::Instance.Get();
    });
  EXPECT_EQ(music[0], 0);
  EXPECT_EQ(music[1], -1);
  EXPECT_NE(managers[0], managers[1]);
  EXPECT_TRUE(managers[0] && managers[1]);
}

// "Restart needed" after a download: a browser's page can't close itself, so it offers only the restart there;
// the desktop offers both. Neither offers a button that does nothing.
TEST_F(TwoGames, TheRestartScreenOffersQuitOnlyWhereTheGameCanEndItself) {
  games[0]->GetDevice().canQuit = false;  // as the browser's back end says
  Play(4.5);
  for (int player = 0; player < 2; ++player) {
    Device& device = games[player]->GetDevice();
    device.Run([] { content::UpdateAPIManager::Instance->ShowRestartScreenToApplyUpdate(true); });
    Play(0.2);
    bool restart = false, quit = false;
    device.Run([&] {
      Node* screen = device.Find("RestartScreen");
      restart = screen && device.Find("restartTxt");
      quit = screen && device.Find("quitTxt");
    });
    EXPECT_TRUE(restart) << player;
    EXPECT_EQ(quit, player == 1) << player;
  }
}

}  // namespace
}  // namespace flickwell::scenes
