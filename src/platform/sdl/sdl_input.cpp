/*
 * Translates one SDL event at a time into at most one InputEvent on the queue. Between calls it
 * keeps the last mouse position, which wheel events borrow, and a table that gives each finger
 * held down a small pointer number. SetScale has to come before the first touch, because width and
 * height start at 0 and would put touches at the origin.
 */
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>

namespace flickwell::inline platform {
namespace {

// Works on keycodes, which follow the keyboard layout, so copy and paste stay on the keys that
// type those letters. Keys not listed are still reported, as Other.
Key KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_a:
      return Key::A;
    case SDLK_c:
      return Key::C;
    case SDLK_v:
      return Key::V;
    case SDLK_x:
      return Key::X;
    default:
      return Key::Other;
  }
}

// A modifier pressed alone makes no event; shift and the command key travel as flags on the next
// key's event.
bool IsModifier(SDL_Keycode code) {
  switch (code) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_CAPSLOCK:
    case SDLK_MODE:
      return true;
    default:
      return false;
  }
}

// The key that players hold for copy and paste.
bool CommandHeld(Uint16 modifiers) {
#if defined(__APPLE__)
  return (modifiers & KMOD_GUI) != 0;
#else
  return (modifiers & KMOD_CTRL) != 0;
#endif
}

}  // namespace

void SdlInput::SetScale(float pixelsPerPointX, float pixelsPerPointY, int drawableWidth, int drawableHeight) {
  scaleX = pixelsPerPointX;
  scaleY = pixelsPerPointY;
  width = drawableWidth;
  height = drawableHeight;
}

// Numbers are reused but never shared by two held fingers: with 1 and 2 down, lifting the first
// frees 1 for the next press, while the second stays 2.
int SdlInput::PointerOf(int64_t finger, bool pressing) {
  for (auto& [id, pointer] : fingers)
    if (id == finger) return pointer;
  // A motion or lift without a recorded press gets no number, and Translate drops it.
  if (!pressing) return -1;
  // The lowest free number, so that one finger on a phone is always pointer 1.
  int pointer = 1;
  while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& held) { return held.second == pointer; }))
    pointer += 1;
  fingers.emplace_back(finger, pointer);
  return pointer;
}

void SdlInput::Release(int64_t finger) {
  std::erase_if(fingers, [&](const auto& held) { return held.first == finger; });
}

bool SdlInput::Translate(const SDL_Event& event, InputQueue& queue) {
  InputEvent out;
  switch (event.type) {
    // Nothing is queued for a quit; PumpEvents remembers the false and goes on draining the
    // remaining events.
    case SDL_QUIT:
      return false;
    case SDL_MOUSEMOTION:
      // Touches come through the finger events; SDL's copies of them as mouse events would count twice.
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
      // SDL reports the mouse in window points: (100, 50) at a density of 2 becomes (200, 100).
      mouse = {event.motion.x * scaleX, event.motion.y * scaleY};
      out.kind = InputEvent::Kind::PointerMove;
      out.position = mouse;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
      mouse = {event.button.x * scaleX, event.button.y * scaleY};
      out.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
      out.position = mouse;
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // With a flipped wheel SDL reports the opposite signs, so multiplying by -1 gives both
      // settings the same meaning.
      float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      out.kind = InputEvent::Kind::Wheel;
      out.position = mouse;
      out.wheel = {event.wheel.preciseX * flip, event.wheel.preciseY * flip};  // y > 0: away from the player
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Looked up before Release below, since the lift event still has to carry the finger's
      // number.
      out.pointer = PointerOf(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (out.pointer < 0) return true;
      out.kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                 : event.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                              : InputEvent::Kind::PointerMove;
      // Touches are fractions, so they scale by the drawable's size and not by the density: 0.5
      // across 1080 pixels is 540.
      out.position = {event.tfinger.x * width, event.tfinger.y * height};
      if (event.type == SDL_FINGERUP) Release(event.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
      if (IsModifier(event.key.keysym.sym)) return true;
      out.kind = InputEvent::Kind::KeyDown;
      out.key = KeyOf(event.key.keysym.sym);
      out.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
      out.control = CommandHeld(event.key.keysym.mod);
      break;
    case SDL_TEXTINPUT:
      out.kind = InputEvent::Kind::TextTyped;
      out.text = event.text.text;
      break;
    case SDL_TEXTEDITING:
      out.kind = InputEvent::Kind::TextComposing;
      out.text = event.edit.text;
      break;
    case SDL_WINDOWEVENT:
      // Size and display changes are handled in PumpEvents before the event gets here.
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return true;
      out.kind = InputEvent::Kind::FocusLost;
      break;
    default:
      return true;
  }
  queue.Push(std::move(out));
  return true;
}

}  // namespace flickwell::inline platform
