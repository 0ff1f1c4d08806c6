#pragma once

#include "content/voice_clips.h"
#include "platform/scene.h"

namespace flickwell::content {

// The voice-overs of one language, loaded from a bundle. One lives at a time and goes on across scene
// loads; a second that wakes beside it removes itself.
class VoicesHolder : public Component, public VoiceClips {
 public:
  static inline LiveInstance<VoicesHolder> Instance;

 protected:
  void Wake() override;
};

}  // namespace flickwell::content
