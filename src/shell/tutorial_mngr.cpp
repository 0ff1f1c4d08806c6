/*
 * Shows one tutorial at a time in a shared holder. A bus message starts the game tutorial as a
 * routine, while the round tutorial is called directly; both first hide everything through
 * CloseAllTutorials, and VideoEnded closes the same way.
 */
#include "shell/tutorial_mngr.h"

#include "platform/log.h"
#include "shell/rx_msg.h"

namespace flickwell::shell {

namespace {
void SetShown(const Ref<Node>& node, bool shown) {
  // An absent node is skipped, so optional ones such as roundTutorialVideo need no check by
  // callers.
  if (Node* live = node.Get()) live->SetActive(shown);
}
}  // namespace

void TutorialMngr::Begin() {
  MessageBus::Subscribe(*this, [this](const RXMsg& message) {
    if (message.msgID == MSG_ID::REQUEST_TO_PLAY_TUTORIAL_VIDEO_ON_CLIENT) StartRoutine(ShowGameTutorial());
  });
}

Routine TutorialMngr::ShowGameTutorial() {
  Log::Info("--------------- Showing Tutorial Video ---------------");
  CloseAllTutorials();
  SetShown(tutorialVideoHolder, true);
  SetShown(gameTutorialVideo, true);
  // Muted, whatever the last tutorial was left at, and the buttons say so.
  TutorialSoundBtnClick(false);
  if (VideoPlayer* player = tutorialMediaPlayer.Get()) player->Play();
  co_await Seconds{kControlsDelaySeconds};
  SetShown(mediaGUIObj, true);
}

void TutorialMngr::ShowVideoRoundTutorial() {
  Log::Info("--------------- Showing Tutorial Round Video ---------------");
  // Hides the game tutorial's controls too; nothing here calls the player or changes its mute
  // setting.
  CloseAllTutorials();
  SetShown(tutorialVideoHolder, true);
  SetShown(roundTutorialVideo, true);
}

void TutorialMngr::CloseAllTutorials() {
  SetShown(tutorialVideoHolder, false);
  SetShown(gameTutorialVideo, false);
  SetShown(roundTutorialVideo, false);
  SetShown(mediaGUIObj, false);
}

void TutorialMngr::TutorialSoundBtnClick(bool val) {
  // The buttons mirror the state: volumeMuteBtn is visible while the sound is muted,
  // volumeUnmuteBtn while it is on.
  SetShown(volumeMuteBtn, !val);
  SetShown(volumeUnmuteBtn, val);
  if (VideoPlayer* player = tutorialMediaPlayer.Get()) player->SetMute(!val);
}

void TutorialMngr::VideoEnded(VideoPlayer& player) {
  CloseAllTutorials();
  player.Rewind();
  player.Pause();
}

}  // namespace flickwell::shell
