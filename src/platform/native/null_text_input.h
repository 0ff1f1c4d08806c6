#pragma once

#include <string>

#include "platform/input.h"

namespace flickwell::inline platform {

// Text entry for a device without a screen: no keyboard to show, and a clipboard of its own, so
// copy and paste still work between the fields of a bot or a test.
class NullTextInput : public TextInputService {
 public:
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  void StartTextEntry(const Rect& areaPixels) override;
  void StopTextEntry() override;
  bool Entering() const { return entering; }

 private:
  std::string clipboard;
  bool entering = false;
};

}  // namespace flickwell::inline platform
