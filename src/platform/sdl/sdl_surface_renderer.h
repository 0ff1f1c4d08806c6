#pragma once

#include <memory>
#include <string>

#include "platform/sdl/sdl_renderer.h"

namespace flickwell::inline platform {

// Draws into memory, with no window and no display: for screenshots and tests. It needs no
// video driver, so it works under SDL_VIDEODRIVER=dummy too.
class SdlSurfaceRenderer : public SdlRenderer {
 public:
  static std::unique_ptr<SdlSurfaceRenderer> Create(int width, int height, std::string* error = nullptr);

 private:
  using SdlRenderer::SdlRenderer;
};

}  // namespace flickwell::inline platform
