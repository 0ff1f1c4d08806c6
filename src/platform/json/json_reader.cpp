#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/json.h"
#include "platform/json/json_tree.h"

namespace flickwell::inline platform {
namespace {

// Two's complement bounds of int64_t as doubles, both exact.
constexpr double kInt64Floor = -9223372036854775808.0;
constexpr double kInt64Ceiling = 9223372036854775808.0;
// Half a step above the largest float: anything below rounds to a finite float, as "3.4028235e+38" must.
constexpr double kFloatOverflow = 0x1.ffffffp+127;

const char* KindName(const JsonTree& node) {
  switch (node.type()) {
    case JsonTree::value_t::null:
      return "null";
    case JsonTree::value_t::boolean:
      return "true or false";
    case JsonTree::value_t::number_integer:
    case JsonTree::value_t::number_unsigned:
      return "a whole number";
    case JsonTree::value_t::number_float:
      return "a number with a fraction";
    case JsonTree::value_t::string:
      return "a text";
    case JsonTree::value_t::array:
      return "a list";
    case JsonTree::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the escape "\uXXXX" at `at`, or -1.
int EscapedUnit(std::string_view text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// A text that the library accepts: broken UTF-8 and escapes of lone surrogates, which other ends write when
// they cut a text between the two halves of a character, become U+FFFD as everywhere else in the game. Also
// measures the nesting, so that neither reading nor printing can run out of stack.
bool Prepare(std::string_view text, std::string& prepared, std::string* error) {
  prepared = utf8::is_valid(text.begin(), text.end()) ? std::string(text) : ToUtf8(ToText(text));
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < prepared.size(); ++i) {
    const char c = prepared[i];
    if (!inString) {
      if (c == '"') inString = true;
      if (c == '[' || c == '{') {
        if (++depth > JsonInput::kDeepestNesting) {
          if (error) *error = "nested deeper than " + std::to_string(JsonInput::kDeepestNesting) + " levels";
          return false;
        }
      }
      if (c == ']' || c == '}') --depth;
      continue;
    }
    if (c == '"') {
      inString = false;
    } else if (c == '\\') {
      const int unit = EscapedUnit(prepared, i);
      if (IsLeadSurrogate(unit) && IsTrailSurrogate(EscapedUnit(prepared, i + 6))) {
        i += 11;
      } else if (IsLeadSurrogate(unit) || IsTrailSurrogate(unit)) {
        prepared.replace(i + 2, 4, "fffd");
        i += 5;
      } else {
        ++i;  // whatever it escapes, it does not end the string
      }
    }
  }
  return true;
}

}  // namespace

std::optional<JsonTree> ParseJsonTree(std::string_view text, std::string* error) {
  std::string prepared;
  if (!Prepare(text, prepared, error)) return std::nullopt;
  try {
    return JsonTree::parse(prepared);
  } catch (const JsonTree::exception& failure) {
    if (error) {
      // The library's own words after its "[json.exception.parse_error.101] " tag.
      const std::string_view what = failure.what();
      const size_t tagEnd = what.starts_with('[') ? what.find("] ") : std::string_view::npos;
      *error = std::string(tagEnd == std::string_view::npos ? what : what.substr(tagEnd + 2));
    }
    return std::nullopt;
  }
}

JsonInput::JsonInput() = default;
JsonInput::~JsonInput() = default;

bool JsonInput::Parse(std::string_view text, std::string* errorText) {
  error = errorText;
  std::optional<JsonTree> parsed = ParseJsonTree(text, error);
  if (!parsed) return false;
  tree = std::make_unique<JsonTree>(std::move(*parsed));
  return true;
}

JsonReader JsonInput::Root() const { return JsonReader(tree.get(), nullptr, {}, JsonReader::kNoIndex, error); }

std::string JsonReader::Place() const {
  if (!parent) return "the document";
  std::string place = parent->parent ? parent->Place() : "";
  if (index != kNoIndex) return place + "[" + std::to_string(index) + "]";
  return place.empty() ? std::string(key) : place + "." + std::string(key);
}

bool JsonReader::Fail(std::string_view expected) const {
  if (error) *error = Place() + ": expected " + std::string(expected) + ", found " + KindName(*node);
  return false;
}

bool JsonReader::IsNull() const { return node->is_null(); }

bool JsonReader::Bool(bool& value) const {
  if (!node->is_boolean()) return Fail("true or false");
  value = node->get<bool>();
  return true;
}

bool JsonReader::Signed(int64_t& value, int64_t lowest, int64_t highest) const {
  std::optional<int64_t> number;
  if (node->is_number_integer() && !node->is_number_unsigned()) {
    number = node->get<int64_t>();
  } else if (node->is_number_unsigned()) {
    const uint64_t positive = node->get<uint64_t>();
    if (positive <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) number = static_cast<int64_t>(positive);
  } else if (node->is_number_float()) {
    // Other writers put 3.0 for 3 now and then.
    const double real = node->get<double>();
    if (std::floor(real) == real && real >= kInt64Floor && real < kInt64Ceiling) number = static_cast<int64_t>(real);
  }
  if (!number || *number < lowest || *number > highest) {
    return Fail("a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
  }
  value = *number;
  return true;
}

bool JsonReader::Unsigned(uint64_t& value, uint64_t highest) const {
  std::optional<uint64_t> number;
  if (node->is_number_unsigned()) {
    number = node->get<uint64_t>();
  } else if (node->is_number_integer()) {
    if (node->get<int64_t>() >= 0) number = static_cast<uint64_t>(node->get<int64_t>());
  } else if (node->is_number_float()) {
    const double real = node->get<double>();
    if (std::floor(real) == real && real >= 0 && real < 2 * kInt64Ceiling) number = static_cast<uint64_t>(real);
  }
  if (!number || *number > highest) return Fail("a whole number from 0 to " + std::to_string(highest));
  value = *number;
  return true;
}

bool JsonReader::Double(double& value) const {
  if (!node->is_number() || !std::isfinite(node->get<double>())) return Fail("a number");
  value = node->get<double>();
  return true;
}

bool JsonReader::Float(float& value) const {
  double real = 0;
  if (!node->is_number() || !(std::fabs(real = node->get<double>()) < kFloatOverflow)) {
    return Fail("a number that fits a 32-bit float");
  }
  constexpr double kLargest = std::numeric_limits<float>::max();
  value = static_cast<float>(std::clamp(real, -kLargest, kLargest));
  return true;
}

bool JsonReader::String(std::string& utf8) const {
  if (node->is_null()) {
    utf8.clear();
    return true;
  }
  if (!node->is_string()) return Fail("a text");
  utf8 = node->get_ref<const std::string&>();
  return true;
}

bool JsonReader::Object(size_t& count) const {
  if (node->is_null()) {
    count = 0;
    return true;
  }
  if (!node->is_object()) return Fail("an object");
  count = node->size();
  return true;
}

// The members in the order of the text: the ordered map is a list underneath.
std::string_view JsonReader::Key(size_t at) const {
  return node->get_ref<const JsonTree::object_t&>().begin()[at].first;
}

JsonReader JsonReader::Value(size_t at) const {
  const auto& member = node->get_ref<const JsonTree::object_t&>().begin()[at];
  return JsonReader(&member.second, this, member.first, kNoIndex, error);
}

std::optional<JsonReader> JsonReader::Member(std::string_view name) const {
  if (!node->is_object()) return std::nullopt;
  for (const auto& member : node->get_ref<const JsonTree::object_t&>()) {
    if (member.first == name) return JsonReader(&member.second, this, member.first, kNoIndex, error);
  }
  return std::nullopt;
}

bool JsonReader::Array(size_t& count) const {
  if (node->is_null()) {
    count = 0;
    return true;
  }
  if (!node->is_array()) return Fail("a list");
  count = node->size();
  return true;
}

JsonReader JsonReader::Element(size_t at) const { return JsonReader(&(*node)[at], this, {}, at, error); }

}  // namespace flickwell::inline platform
