/*
 * Runs the share button in a game that draws to a software surface, then looks at its three
 * effects: the saved picture, the clipboard text and the notice on screen. The press only asks for
 * the picture; it is written once Play has drawn a frame, so a test must play on before it looks.
 */
#include "shell/native_share.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/sdl/sdl_surface_renderer.h"
#include "scenes/one_game.h"
#include "shell/ui_text_holder.h"

namespace flickwell::scenes {
namespace {

class Sharing : public OneGame {
 protected:
  void SetUp() override {
    // The 0 leaves a driver already set in the environment as it is.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    renderer = SdlSurfaceRenderer::Create(390, 844);
    ASSERT_TRUE(renderer);
    Start(renderer.get());
    Play(0.1);
    Run([&] {
      Node& node = game->GetDevice().CreateNode("Share");
      share = &node.Add<shell::NativeShare>();
      Node& words = game->GetDevice().CreateNode("Notice");
      notice = &words.Add<ui::Label>();
      // Hidden at the start, so an active notice later can only come from sharing.
      words.Hide();
      share->shareNoticeText = notice->Self<ui::Label>();
      share->storePageLink = "https://play.flickwell.test";
    });
    Play(0.05);
  }
  std::string Saved() {
    std::string path;
    Run([&] { path = JoinPath(Prefs::DataFolder(), "OneStepScreenshot.png"); });
    return path;
  }

  std::unique_ptr<SdlSurfaceRenderer> renderer;
  shell::NativeShare* share = nullptr;
  ui::Label* notice = nullptr;
};

TEST_F(Sharing, SavesTheFinishedFrameAndPutsTheMessageOnTheClipboard) {
  Run([&] { share->ShareScreenShotBtn(); });
  EXPECT_FALSE(FileExists(Saved()));  // not before the frame is drawn
  Play(0.05);
  auto bytes = ReadFile(Saved());
  ASSERT_TRUE(bytes);
  auto picture = DecodePicture(*bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 390);
  EXPECT_EQ(picture->height, 844);
  EXPECT_EQ(keyboard.ClipboardText(), "My result in Flickwell\nhttps://play.flickwell.test");
  Run([&] {
    EXPECT_TRUE(notice->GetNode().ActiveSelf());
    EXPECT_EQ(notice->GetText(), shell::UITextHolder::Instance->GetUITextByIndentifier("shareSavedTxt"));
  });
}

TEST_F(Sharing, AnEmptyMessageSharesNothing) {
  Run([&] {
    share->shareMessageAndroid.clear();
    share->ShareScreenShotBtn();
  });
  // Twice the time in which the other test has its file, so a missing file here is not merely a
  // late one.
  Play(0.1);
  EXPECT_FALSE(FileExists(Saved()));
  EXPECT_EQ(keyboard.ClipboardText(), "");
  Run([&] { EXPECT_FALSE(notice->GetNode().ActiveSelf()); });
}

}  // namespace
}  // namespace flickwell::scenes
