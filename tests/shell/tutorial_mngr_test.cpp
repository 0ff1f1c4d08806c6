/*
 * Checks which parts of the tutorial panel are visible as videos are asked for and end. Requests
 * reach the manager through the message bus or a direct call, and it answers by showing and hiding
 * nodes and muting the player. Results are read straight after the request, except for the
 * controls, which come up only after stepped frames.
 */
#include "shell/tutorial_mngr.h"

#include <gtest/gtest.h>

#include "shell/rx_msg.h"

namespace flickwell::shell {
namespace {

// The tutorial panel with its views, controls and player, as a scene sets it up; everything starts hidden.
struct TutorialPanel {
  // The manager sits on a node outside the panel, so hiding the panel does not switch it off and
  // it can still receive requests. Without the round tutorial that reference stays empty.
  explicit TutorialPanel(bool withRoundTutorial) {
    device.Run([&] {
      Node& panel = device.CreateNode("TutorialPanel");
      tutorial = &device.CreateNode("TutorialMngr").Add<TutorialMngr>();
      auto part = [&](const char* name) {
        Node& node = device.CreateNode(name, &panel);
        node.Hide();
        return node.Self();
      };
      tutorial->tutorialVideoHolder = panel.Self();
      tutorial->gameTutorialVideo = part("GameTutorial");
      if (withRoundTutorial) tutorial->roundTutorialVideo = part("RoundTutorial");
      tutorial->mediaGUIObj = part("MediaControls");
      tutorial->volumeMuteBtn = part("Mute");
      tutorial->volumeUnmuteBtn = part("Unmute");
      player = &device.CreateNode("Player", &panel).Add<VideoPlayer>();
      tutorial->tutorialMediaPlayer = player->Self<VideoPlayer>();
      panel.Hide();
    });
    Step(0.1);
  }
  // Rounds up to whole frames: 0.6 seconds takes about 36.
  void Step(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) device.Step(1.0 / 60);
  }
  // Reads the node's own switch, not its parents', so a part can count as shown inside a hidden
  // panel; the tests check the holder separately. An empty reference counts as not shown.
  bool Shown(const Ref<Node>& node) {
    bool shown = false;
    device.Run([&] { shown = node && node->ActiveSelf(); });
    return shown;
  }

  Device device;
  TutorialMngr* tutorial = nullptr;
  VideoPlayer* player = nullptr;
};

TEST(Tutorial, TheGameTutorialStartsMutedAndShowsItsControlsHalfASecondLater) {
  TutorialPanel panel(true);
  panel.device.Run([&] { panel.tutorial->TutorialSoundBtnClick(true); });  // unmuted for an earlier video
  EXPECT_FALSE(panel.player->Mute());
  panel.device.Run(
      [] { MessageBus::Publish(RXMsg::Create(nullptr, MSG_ID::REQUEST_TO_PLAY_TUTORIAL_VIDEO_ON_CLIENT)); });
  EXPECT_TRUE(panel.player->Mute());
  EXPECT_TRUE(panel.Shown(panel.tutorial->tutorialVideoHolder));
  EXPECT_TRUE(panel.Shown(panel.tutorial->gameTutorialVideo));
  EXPECT_TRUE(panel.Shown(panel.tutorial->volumeMuteBtn));
  EXPECT_FALSE(panel.Shown(panel.tutorial->volumeUnmuteBtn));
  EXPECT_FALSE(panel.Shown(panel.tutorial->mediaGUIObj));
  panel.Step(0.6);
  EXPECT_TRUE(panel.Shown(panel.tutorial->mediaGUIObj));

  // Called by hand in place of a video running to its end, as the test gives the player no clip.
  panel.device.Run([&] { panel.tutorial->VideoEnded(*panel.player); });
  for (const Ref<Node>* part :
       {&panel.tutorial->tutorialVideoHolder, &panel.tutorial->gameTutorialVideo, &panel.tutorial->mediaGUIObj})
    EXPECT_FALSE(panel.Shown(*part));
}

TEST(Tutorial, TheRoundTutorialClosesTheGameTutorialAndWithoutItsViewShowsTheEmptyPanel) {
  for (bool withRoundTutorial : {true, false}) {
    TutorialPanel panel(withRoundTutorial);
    panel.device.Run(
        [] { MessageBus::Publish(RXMsg::Create(nullptr, MSG_ID::REQUEST_TO_PLAY_TUTORIAL_VIDEO_ON_CLIENT)); });
    // Long enough for the controls to come up, so the round tutorial has something to close.
    panel.Step(0.6);
    panel.device.Run([&] { panel.tutorial->ShowVideoRoundTutorial(); });
    EXPECT_TRUE(panel.Shown(panel.tutorial->tutorialVideoHolder)) << withRoundTutorial;
    EXPECT_FALSE(panel.Shown(panel.tutorial->gameTutorialVideo)) << withRoundTutorial;
    EXPECT_FALSE(panel.Shown(panel.tutorial->mediaGUIObj)) << withRoundTutorial;
    EXPECT_EQ(panel.Shown(panel.tutorial->roundTutorialVideo), withRoundTutorial);
  }
}

}  // namespace
}  // namespace flickwell::shell
