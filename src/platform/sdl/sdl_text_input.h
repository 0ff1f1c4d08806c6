#pragma once

#include "platform/input.h"

namespace flickwell::inline platform {

class DesktopWindow;

// The system clipboard, and the input method placed near the field being typed into.
class SdlTextInput : public TextInputService {
 public:
  explicit SdlTextInput(const DesktopWindow& window) : window(window) {}
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  void StartTextEntry(const Rect& areaPixels) override;
  void StopTextEntry() override;

 private:
  const DesktopWindow& window;
};

}  // namespace flickwell::inline platform
