#pragma once

#include <string>

namespace flickwell::inline platform {

// Sends the log to `path`, rotated at a few megabytes. False, with the reason, when the file
// can't be opened.
bool InstallFileLog(const std::string& path, std::string* error);

}  // namespace flickwell::inline platform
