#pragma once

#include <string_view>

#include "platform/text.h"

namespace flickwell::lobby {

// The current text of an interface text slot, or the empty text without a text table.
Text InterfaceText(std::string_view identifier);
// The same, or `fallback` when the slot has no text.
Text InterfaceText(std::string_view identifier, std::string_view fallback);

}  // namespace flickwell::lobby
