#include "platform/ui/interface.h"
#include "scenes/one_game.h"
#include "shell/rx_msg.h"

namespace flickwell::scenes {
namespace {

class TutorialPanel : public OneGame {
 protected:
  Rect PlaceOf(const std::string& path) {
    Rect place;
    Run([&] {
      game->Interface().Layout();
      Node* canvas = game->GetDevice().Find("TutorialCanvas");
      Node* node = canvas ? canvas->FindChild(path) : nullptr;
      ASSERT_NE(node, nullptr) << path;
      place = node->LaidOutRect();
    });
    return place;
  }
};

// The tutorial's buttons stand still from the moment it opens: its sound controls come a moment after the
// video starts, and a finger already on its way to Skip still finds it there.
TEST_F(TutorialPanel, ItsButtonsDoNotMoveWhenTheSoundControlsCome) {
  Play(9);
  Run([] {
    shell::MessageBus::Publish(shell::RXMsg::Create(shell::MSG_ID::REQUEST_TO_PLAY_TUTORIAL_VIDEO_ON_CLIENT));
  });
  Play(0.1);
  const Rect skip = PlaceOf("TutorialVideoHolder/Holder/Card/skipTxt");
  const Rect aim = PlaceOf("TutorialVideoHolder/Holder/Card/aimTutorialTxt");
  EXPECT_GT(skip.height, 0);
  Play(3);
  bool controls = false;
  Run([&] { controls = game->GetDevice().Find("MediaControls") != nullptr; });
  ASSERT_TRUE(controls) << "the sound controls never came";
  EXPECT_EQ(PlaceOf("TutorialVideoHolder/Holder/Card/skipTxt").y, skip.y);
  EXPECT_EQ(PlaceOf("TutorialVideoHolder/Holder/Card/aimTutorialTxt").y, aim.y);
}

}  // namespace
}  // namespace flickwell::scenes
