#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace flickwell::inline platform {

// The game's window: resizable, and sharp on high-density screens, where the drawable has more
// pixels than the window has points.
class DesktopWindow {
 public:
  static std::unique_ptr<DesktopWindow> Open(const std::string& title, int widthPoints, int heightPoints,
                                             std::string* error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  SDL_Window* Handle() const { return window; }
  int WidthPoints() const;
  int HeightPoints() const;
  int DrawableWidth() const;
  int DrawableHeight() const;
  // Drawable pixels per window point, across and down.
  float DensityX() const;
  float DensityY() const;

 private:
  explicit DesktopWindow(SDL_Window* window) : window(window) {}
  SDL_Window* window;
};

}  // namespace flickwell::inline platform
