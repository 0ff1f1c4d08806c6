#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/video.h"

namespace flickwell::quiz {

// Sits on a video player's object: plays the question videos of the quiz, and reports the end of a tutorial
// video to the tutorial's manager once for each showing.
class CheckUpdateVideo : public Component {
 public:
  Ref<VideoPlayer> thisMediaPlayer;  // when not set, the player on this object
  std::string nameOfVideo = "/backgroundVideo.mp4";
  bool isTutorialVideo = false;
  bool endVideoOnce = true;

  // Opens the question's video and plays it.
  void PlayQuizVideo(const std::string& path);

 protected:
  void Wake() override;
  void PhysicsStep() override;
  void Hidden() override;

 private:
  VideoPlayer* FindPlayer();
};

}  // namespace flickwell::quiz
