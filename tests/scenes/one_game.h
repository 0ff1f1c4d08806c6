/*
 * Starts a game host on a data folder of its own and advances it in fixed steps of a sixtieth of a
 * second, with input coming from a queue the test fills.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/game_host.h"
#include "content/update_api_manager.h"
#include "platform/native/null_text_input.h"
#include "platform/prefs.h"
#include "platform/resources.h"

namespace flickwell::scenes {

// One whole game without a window, from its start scene, under a virtual clock.
class OneGame : public ::testing::Test {
 protected:
  void SetUp() override { Start(nullptr); }
  void Start(Renderer* renderer) {
    BuiltInResources::SetFolder(
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
    folder =
        (std::filesystem::temp_directory_path() / ("flickwell-test-one-game-" + std::to_string(getpid()))).string();
    // The process id keeps parallel runs apart, but ids get reused, so leftovers are cleared
    // before the host starts.
    std::filesystem::remove_all(folder);
    app::GameHostSetup setup;
    setup.dataFolder = folder;
    setup.textInput = &keyboard;
    setup.input = &input;
    setup.renderer = renderer;
    game = std::make_unique<app::GameHost>(setup);
  }
  void TearDown() override {
    game.reset();
    std::filesystem::remove_all(folder);
  }
  void Play(double seconds) {
    // Part of a step counts as a whole frame: 0.02 seconds runs two.
    for (double t = 0; t < seconds; t += 1.0 / 60) game->Frame(1.0 / 60);
  }
  template <class F>
  void Run(F&& work) {
    game->GetDevice().Run(work);
  }
  void ChooseLanguage(const std::string& code) {
    Run([&] {
      Prefs::SetString("SelectedLanguagePrefs", code);
      content::UpdateAPIManager::onLangChanged.Raise(code);
    });
  }

  std::string folder;
  NullTextInput keyboard;
  InputQueue input;
  // Declared last so that it is destroyed first: the host was given pointers to keyboard and
  // input.
  std::unique_ptr<app::GameHost> game;
};

}  // namespace flickwell::scenes
