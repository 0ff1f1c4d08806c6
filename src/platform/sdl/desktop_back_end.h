#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/desktop_window.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_sound_capture.h"
#include "platform/sdl/sdl_sound_output.h"
#include "platform/sdl/sdl_text_input.h"

namespace flickwell::inline platform {

struct DesktopSetup {
  std::string title = "Flickwell";
  int widthPoints = 540;
  int heightPoints = 960;
  bool vsync = true;
  bool sound = true;
  // Gets the one line that says why the game runs silent, and similar news.
  std::function<void(const std::string& line)> log;
};

// What a game on a desktop computer runs on: its window, the drawing into it, the player's
// input, text entry and the sound device. One per process, since SDL is.
class DesktopBackEnd {
 public:
  // Null, with a reason fit to show the player, when no window can be opened (no display).
  static std::unique_ptr<DesktopBackEnd> Create(const DesktopSetup& setup, std::string* error);
  ~DesktopBackEnd();
  DesktopBackEnd(const DesktopBackEnd&) = delete;
  DesktopBackEnd& operator=(const DesktopBackEnd&) = delete;

  // Moves what the player did since the last call into `queue`; false once they asked to quit.
  // The renderer's size follows the window, so a resize needs no event of its own.
  bool PumpEvents(InputQueue& queue);

  DesktopWindow& Window() { return *window; }
  SdlRenderer& GetRenderer() { return *renderer; }
  TextInputService& TextInput() { return *textInput; }
  // Null when the game runs silent.
  SoundOutput* Sound() { return sound.get(); }
  SoundCapture* Microphone() { return microphone.get(); }

 private:
  DesktopBackEnd() = default;
  void FollowWindowSize();

  std::unique_ptr<DesktopWindow> window;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<SdlTextInput> textInput;
  std::unique_ptr<SdlSoundOutput> sound;
  std::unique_ptr<SdlSoundCapture> microphone;
  SdlInput input;
  bool videoStarted = false;
};

}  // namespace flickwell::inline platform
