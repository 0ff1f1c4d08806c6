/*
 * Passes clipboard and text-entry calls on to SDL, turning the field's pixel rectangle into window
 * points by the window's density on each axis.
 */
#include "platform/sdl/sdl_text_input.h"

#include <SDL.h>

#include <cmath>

#include "platform/sdl/desktop_window.h"

namespace flickwell::inline platform {

std::string SdlTextInput::ClipboardText() {
  char* text = SDL_GetClipboardText();
  std::string copy = text ? text : "";
  // SDL allocated this text, so its own free must release it, after the copy is made.
  SDL_free(text);
  return copy;
}

void SdlTextInput::SetClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

void SdlTextInput::StartTextEntry(const Rect& areaPixels) {
  // The input method thinks in window points.
  float x = window.DensityX(), y = window.DensityY();
  // Rounded outwards: with a density of 2, x 101 becomes 50 and width 33 becomes 17.
  SDL_Rect area{static_cast<int>(std::floor(areaPixels.x / x)), static_cast<int>(std::floor(areaPixels.y / y)),
                static_cast<int>(std::ceil(areaPixels.width / x)), static_cast<int>(std::ceil(areaPixels.height / y))};
  SDL_SetTextInputRect(&area);
  SDL_StartTextInput();
}

void SdlTextInput::StopTextEntry() { SDL_StopTextInput(); }

}  // namespace flickwell::inline platform
