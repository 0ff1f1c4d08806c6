#pragma once

#include <string_view>

#include "platform/text.h"

namespace flickwell::legacy {

// The current text of an interface slot, as the text table gives it; the built-in one without a table.
Text RaceText(std::string_view identifier);

}  // namespace flickwell::legacy
