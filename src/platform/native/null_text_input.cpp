/*
 * Text set on the clipboard is kept in memory and handed back, and starting or stopping entry
 * flips a flag.
 */
#include "platform/native/null_text_input.h"

namespace flickwell::inline platform {

std::string NullTextInput::ClipboardText() { return clipboard; }

void NullTextInput::SetClipboardText(const std::string& text) { clipboard = text; }

void NullTextInput::StartTextEntry(const Rect&) { entering = true; }

void NullTextInput::StopTextEntry() { entering = false; }

}  // namespace flickwell::inline platform
