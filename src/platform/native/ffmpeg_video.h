#pragma once

#include <memory>
#include <string>

#include "platform/video.h"

namespace flickwell::inline platform {

// Videos decoded by FFmpeg, each on a worker thread of its own that keeps a few pictures and a moment of
// sound ahead of the player and waits while they are not taken. Pictures come as RGBA, no larger than
// kMaxSide on a side.
class FfmpegVideo : public VideoDecoders {
 public:
  // In lockstep the player waits for the worker at every look, so a video plays alike in every run: for
  // simulated devices under a virtual clock, where the same seed must give the same match.
  explicit FfmpegVideo(bool lockstep = false) : lockstep(lockstep) {}
  std::unique_ptr<VideoStream> Open(const std::string& path) override;

  static constexpr int kMaxSide = 1280;
  static constexpr int kQueuedPictures = 6;
  // When sound runs short while the pictures wait untaken, more pictures are queued, up to this many.
  static constexpr int kMostQueuedPictures = 48;
  static constexpr double kQueuedSoundSeconds = 1;

 private:
  bool lockstep;
};

}  // namespace flickwell::inline platform
