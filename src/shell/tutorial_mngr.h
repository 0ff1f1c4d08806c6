#pragma once

#include "platform/scene.h"
#include "platform/video.h"

namespace flickwell::shell {

// The tutorial videos in their panel: the game tutorial, which the bus asks for and which always starts
// muted, and a second tutorial from a control. A pair of buttons mutes and unmutes the tutorial's sound,
// and the panel closes by itself when a video ends.
class TutorialMngr : public Component {
 public:
  // The manager that the registration screen holds, which hears of a tutorial's end: the newest one.
  static inline LiveInstance<TutorialMngr> Instance;
  static TutorialMngr* OfRegistrationScreen() { return Instance.Get(); }

  Ref<VideoPlayer> tutorialMediaPlayer;
  // The registration and leaderboard screens' own players, which this manager leaves alone.
  Ref<VideoPlayer> defaultRegMediaPlayer;
  Ref<VideoPlayer> defaultLeaderboardMediaPlayer;
  Ref<Node> tutorialVideoHolder;
  Ref<Node> gameTutorialVideo;
  Ref<Node> roundTutorialVideo;  // may be absent
  Ref<Node> mediaGUIObj;
  Ref<Node> volumeMuteBtn;
  Ref<Node> volumeUnmuteBtn;

  // Half a second after the game tutorial starts, its controls appear.
  static constexpr float kControlsDelaySeconds = 0.5f;

  void ShowVideoRoundTutorial();
  // True unmutes the tutorial, false mutes it.
  void TutorialSoundBtnClick(bool val);
  void CloseAllTutorials();
  // The video has played through: the panel closes and the player waits at its start.
  void VideoEnded(VideoPlayer& player);

 protected:
  void Wake() override { Instance = this; }
  void Begin() override;

 private:
  Routine ShowGameTutorial();
};

}  // namespace flickwell::shell
