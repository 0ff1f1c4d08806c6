/*
 * Feeds hand-made SDL events straight to SdlInput::Translate and compares what comes out of the
 * InputQueue. No window or SDL_Init is needed, since the events never pass through SDL's own
 * queue. Translate returns true even for events it drops, and false for SDL_QUIT.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/sdl_input.h"

namespace flickwell {
namespace {

// SDL_Event is a union, so the position must go into the member that fits the type: motion for
// moves, button for presses and releases.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
  } else {
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    event.button.button = SDL_BUTTON_LEFT;
  }
  return event;
}

// Finger positions are fractions of the window from 0 to 1, whereas mouse positions are in window
// points.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 modifiers = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  return event;
}

TEST(SdlInput, MouseAndTouchesBecomePointersInDrawablePixels) {
  SdlInput input;
  // Mouse points are multiplied by the scale, so 10,20 becomes 20,40. Finger fractions are
  // multiplied by the pixel size, so 0.5,0.25 becomes 400,150.
  input.SetScale(2, 2, 800, 600);  // a window of 400 by 300 points on a dense screen
  InputQueue queue;
  SDL_Event events[] = {
      Mouse(SDL_MOUSEBUTTONDOWN, 10, 20),
      Mouse(SDL_MOUSEMOTION, 11, 21),
      Mouse(SDL_MOUSEBUTTONUP, 12, 22),
      Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID),  // SDL's copy of a touch: dropped
      Finger(SDL_FINGERDOWN, 900, 0.5f, 0.25f),
      Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f),
      Finger(SDL_FINGERMOTION, 900, 0.75f, 0.5f),
      Finger(SDL_FINGERUP, 900, 0.75f, 0.5f),
      Finger(SDL_FINGERDOWN, 31, 0, 1),   // takes the number that was freed
      Finger(SDL_FINGERMOTION, 5, 0, 0),  // a finger never pressed: dropped
  };
  for (const SDL_Event& event : events) EXPECT_TRUE(input.Translate(event, queue));
  using Kind = InputEvent::Kind;
  // The mouse is pointer 0 and fingers take the lowest free number from 1: finger 900 gets 1, 77
  // gets 2, and 31 gets 1 again once 900 has lifted.
  const struct {
    Kind kind;
    int pointer;
    Vec2 position;
  } expected[] = {
      {Kind::PointerDown, 0, {20, 40}},   {Kind::PointerMove, 0, {22, 42}}, {Kind::PointerUp, 0, {24, 44}},
      {Kind::PointerDown, 1, {400, 150}}, {Kind::PointerDown, 2, {80, 60}}, {Kind::PointerMove, 1, {600, 300}},
      {Kind::PointerUp, 1, {600, 300}},   {Kind::PointerDown, 1, {0, 600}},
  };
  auto taken = queue.Take();
  // Ten events less the two dropped ones. An assertion that ends the test here keeps the loop from
  // reading past expected.
  ASSERT_EQ(taken.size(), std::size(expected));
  for (size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i].kind, expected[i].kind) << i;
    EXPECT_EQ(taken[i].pointer, expected[i].pointer) << i;
    EXPECT_EQ(taken[i].position, expected[i].position) << i;
  }
}

TEST(SdlInput, KeysTextAndQuitting) {
  SdlInput input;
  InputQueue queue;
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  // Text beyond ASCII, to show that its bytes arrive unchanged.
  std::strcpy(typed.text.text, "\xc3\xa9");
  SDL_Event composing{};
  composing.type = SDL_TEXTEDITING;
  std::strcpy(composing.edit.text, "ni");
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // The order matters, as the checks below go by index: the third event yields nothing, so V, the
  // fourth, arrives as taken[2].
  SDL_Event events[] = {KeyDown(SDLK_TAB, KMOD_LSHIFT),
                        KeyDown(SDLK_KP_ENTER),
                        KeyDown(SDLK_LCTRL, KMOD_LCTRL),
                        KeyDown(SDLK_v, KMOD_LCTRL),
                        KeyDown(SDLK_q),
                        typed,
                        composing,
                        focus};
  for (const SDL_Event& event : events) EXPECT_TRUE(input.Translate(event, queue));
  auto taken = queue.Take();
  ASSERT_EQ(taken.size(), 7u);  // the Ctrl key alone says nothing
  EXPECT_EQ(taken[0].key, Key::Tab);
  EXPECT_TRUE(taken[0].shift);
  // The keypad's Enter is reported as the ordinary one.
  EXPECT_EQ(taken[1].key, Key::Enter);
#if !defined(__APPLE__)
  // Skipped on Apple platforms, where shortcuts go by Command, not Ctrl.
  EXPECT_EQ(taken[2].key, Key::V);
  EXPECT_TRUE(taken[2].control);
#endif
  // A key without a name of its own still arrives, as Other.
  EXPECT_EQ(taken[3].key, Key::Other);
  EXPECT_EQ(taken[4].kind, InputEvent::Kind::TextTyped);
  EXPECT_EQ(taken[4].text, "\xc3\xa9");
  EXPECT_EQ(taken[5].kind, InputEvent::Kind::TextComposing);
  EXPECT_EQ(taken[5].text, "ni");
  EXPECT_EQ(taken[6].kind, InputEvent::Kind::FocusLost);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(input.Translate(quit, queue));
}

}  // namespace
}  // namespace flickwell
