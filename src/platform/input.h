#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"

namespace flickwell::inline platform {

enum class Key { None, Tab, Enter, Escape, Backspace, Delete, Left, Right, Up, Down, Home, End, A, C, V, X, Other };

// One thing a player did, in output pixels (y down). Touches and the mouse alike are pointers.
struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, Wheel, KeyDown, TextTyped, TextComposing, FocusLost };
  Kind kind = Kind::PointerMove;
  int pointer = 0;  // 0 is the mouse; touches count from 1
  Vec2 position;
  Vec2 wheel;
  Key key = Key::None;
  bool shift = false;
  bool control = false;  // Ctrl, or Cmd where that is the habit
  std::string text;      // UTF-8, for TextTyped and TextComposing
};

// Where the back end leaves events for the interface to take each frame.
class InputQueue {
 public:
  void Push(InputEvent event) { events.push_back(std::move(event)); }
  std::vector<InputEvent> Take() {
    std::vector<InputEvent> taken;
    taken.swap(events);
    return taken;
  }
  bool Empty() const { return events.empty(); }

 private:
  std::vector<InputEvent> events;
};

// What a back end offers besides events: the clipboard and the text-entry mode of the system.
class TextInputService {
 public:
  virtual ~TextInputService() = default;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // While a field has the focus: the system's on-screen keyboard or input method, near `area`.
  virtual void StartTextEntry(const Rect& areaPixels) = 0;
  virtual void StopTextEntry() = 0;
};

}  // namespace flickwell::inline platform
