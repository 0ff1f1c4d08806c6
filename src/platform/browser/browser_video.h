#pragma once

#include <memory>
#include <string>

#include "platform/video.h"

namespace flickwell::inline platform {

// Videos played by the browser's own player: a video element of the page, out of sight, decodes the file and
// plays its sound through the browser; each new picture it shows is drawn, no larger than kMaxSide on a
// side, into a canvas and read back into the game's texture. Its time is the video's clock.
class BrowserVideo : public VideoDecoders {
 public:
  std::unique_ptr<VideoStream> Open(const std::string& path) override;

  static constexpr int kMaxSide = 640;
};

}  // namespace flickwell::inline platform
