#include "quiz/check_update_video.h"

#include "platform/files.h"
#include "platform/log.h"
#include "shell/tutorial_mngr.h"

namespace flickwell::quiz {

void CheckUpdateVideo::Wake() { FindPlayer(); }

VideoPlayer* CheckUpdateVideo::FindPlayer() {
  // The quiz asks for a video while the view is still hidden, before this component has woken.
  if (!thisMediaPlayer)
    if (VideoPlayer* own = GetNode().Get<VideoPlayer>()) thisMediaPlayer = own->Self<VideoPlayer>();
  return thisMediaPlayer.Get();
}

void CheckUpdateVideo::PlayQuizVideo(const std::string& path) {
  Log::Info("Video File : " + path);
  if (FileExists(path)) Log::Info("Video File Exists");
  if (VideoPlayer* player = FindPlayer()) player->Open(path, true);
}

void CheckUpdateVideo::PhysicsStep() {
  VideoPlayer* player = thisMediaPlayer.Get();
  if (!isTutorialVideo || !player || !player->IsFinished() || !endVideoOnce) return;
  endVideoOnce = false;
  if (shell::TutorialMngr* tutorial = shell::TutorialMngr::OfRegistrationScreen()) tutorial->VideoEnded(*player);
}

// Each showing reports its end once.
void CheckUpdateVideo::Hidden() { endVideoOnce = true; }

}  // namespace flickwell::quiz
