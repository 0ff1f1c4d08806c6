#pragma once

#include <string>
#include <string_view>

namespace flickwell::server {

// SHA-256 as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace flickwell::server
