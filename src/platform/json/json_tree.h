#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

// For the platform's own code that works on a document as a whole, such as the settings store.
namespace flickwell::inline platform {

using JsonTree = nlohmann::ordered_json;

// In the form that every record is written in (see platform/json.h), not in the library's.
std::string PrintJson(const JsonTree& tree, JsonStyle style);

// As JsonInput::Parse.
std::optional<JsonTree> ParseJsonTree(std::string_view text, std::string* error);

}  // namespace flickwell::inline platform
