#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/sound.h"

namespace flickwell::content {

// A developer's look into a bundle file: when it starts it opens the bundle at `bundlePath`, says in the log
// whether that worked, and loads the clips "1.mp3" to "6.mp3" from it into `audioClips`. No flow of the game
// uses it; put it in a scene to try a bundle.
class OpenBundleTest : public Component {
 public:
  std::string bundlePath;  // a scene value
  std::vector<std::shared_ptr<const SoundClip>> audioClips;

 protected:
  void Begin() override;
};

}  // namespace flickwell::content
