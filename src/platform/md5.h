#pragma once

#include <optional>
#include <string>

#include "platform/text.h"

namespace flickwell::inline platform {

// 32 lower-case hex digits. The content check compares these with the digest it stored last time.
std::string Md5Hex(BytesView bytes);

// Reads the file a piece at a time, so a large video costs no memory. Empty when the file can't be read.
std::optional<std::string> Md5HexOfFile(const std::string& path, std::string* error = nullptr);

}  // namespace flickwell::inline platform
