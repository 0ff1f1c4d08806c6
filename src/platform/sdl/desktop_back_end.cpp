#include "platform/sdl/desktop_back_end.h"

#include <SDL.h>

namespace flickwell::inline platform {

std::unique_ptr<DesktopBackEnd> DesktopBackEnd::Create(const DesktopSetup& setup, std::string* error) {
  // Windows scales windows that do not declare themselves aware of the screen's density, and blurs them.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // Touches arrive as finger events; mouse events made from them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

  std::unique_ptr<DesktopBackEnd> backEnd(new DesktopBackEnd());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no display to open the game's window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  backEnd->videoStarted = true;
  // Without a display SDL falls back to drivers that draw nowhere. Those are for tools that ask
  // for them by name; a player would only see a game that never appears.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
    if (error) *error = "no display to open the game's window on";
    return nullptr;
  }
  backEnd->window = DesktopWindow::Open(setup.title, setup.widthPoints, setup.heightPoints, error);
  if (!backEnd->window) return nullptr;
  backEnd->renderer = SdlRenderer::ForWindow(backEnd->window->Handle(), setup.vsync, error);
  if (!backEnd->renderer) return nullptr;
  backEnd->textInput = std::make_unique<SdlTextInput>(*backEnd->window);
  // SDL starts with text entry on; it belongs to a focused field only.
  SDL_StopTextInput();
  backEnd->FollowWindowSize();
  if (setup.sound) {
    std::string problem;
    backEnd->sound = SdlSoundOutput::Open(&problem);
    if (!backEnd->sound && setup.log) setup.log("The game runs silent: " + problem);
    backEnd->microphone = std::make_unique<SdlSoundCapture>();
    if (!backEnd->microphone->Available() && setup.log) setup.log("No microphone: voice chat only listens");
  }
  return backEnd;
}

DesktopBackEnd::~DesktopBackEnd() {
  microphone.reset();
  sound.reset();
  textInput.reset();
  renderer.reset();
  window.reset();
  if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void DesktopBackEnd::FollowWindowSize() {
  input.SetScale(window->DensityX(), window->DensityY(), renderer->Width(), renderer->Height());
}

bool DesktopBackEnd::PumpEvents(InputQueue& queue) {
  bool going = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED))
      FollowWindowSize();
    going = input.Translate(event, queue) && going;
  }
  return going;
}

}  // namespace flickwell::inline platform
