/*
 * Makes a renderer that draws into a 32-bit RGBA surface in memory. Create checks the size first,
 * then builds the surface and a software renderer on top of it, and passes both to the object it
 * returns.
 */
#include "platform/sdl/sdl_surface_renderer.h"

#include <SDL.h>

namespace flickwell::inline platform {

std::unique_ptr<SdlSurfaceRenderer> SdlSurfaceRenderer::Create(int width, int height, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + SDL_GetError();
    return nullptr;
  };
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
    if (error) *error = "no picture of " + std::to_string(width) + " by " + std::to_string(height) + " pixels";
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return fail("no memory for the picture: ");
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    // No object owns the surface yet, so it has to be freed here.
    SDL_FreeSurface(surface);
    return fail("no renderer for the picture: ");
  }
  return std::unique_ptr<SdlSurfaceRenderer>(new SdlSurfaceRenderer(renderer, nullptr, surface));
}

}  // namespace flickwell::inline platform
