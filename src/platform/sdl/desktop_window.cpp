/*
 * Opens the SDL window, owns it until destruction, and asks SDL for its size afresh on each query,
 * in points or in drawable pixels. Nothing is cached, so the densities, which divide one size by
 * the other, are current whenever they are read. DesktopBackEnd reads them again on a size or
 * display change and hands them to the input translation.
 */
#include "platform/sdl/desktop_window.h"

#include <SDL.h>

namespace flickwell::inline platform {

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, int widthPoints, int heightPoints,
                                                   std::string* error) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthPoints, heightPoints, flags);
  if (!window) {
    if (error) *error = std::string("could not open a window: ") + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(window));
}

DesktopWindow::~DesktopWindow() { SDL_DestroyWindow(window); }

int DesktopWindow::WidthPoints() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  return width;
}

int DesktopWindow::HeightPoints() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  return height;
}

int DesktopWindow::DrawableWidth() const {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  return width;
}

int DesktopWindow::DrawableHeight() const {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  return height;
}

float DesktopWindow::DensityX() const {
  // 540 points across with 1080 drawable pixels give 2. A reported width of zero gives 1, which
  // avoids the division.
  int points = WidthPoints();
  return points > 0 ? static_cast<float>(DrawableWidth()) / points : 1;
}

float DesktopWindow::DensityY() const {
  int points = HeightPoints();
  return points > 0 ? static_cast<float>(DrawableHeight()) / points : 1;
}

}  // namespace flickwell::inline platform
