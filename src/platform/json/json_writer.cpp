#include <utf8cpp/utf8.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/json.h"
#include "platform/json/json_tree.h"

namespace flickwell::inline platform {
namespace {

constexpr int kFloatDigits = 9;    // enough for any float to read back the same
constexpr int kDoubleDigits = 17;  // and for any double
// Where the plain form gives way to the exponent form, as most JSON writers have it.
constexpr int kLongestPlainExponent = 15;
constexpr int kShortestPlainExponent = -4;
constexpr int kIndentBlanks = 2;

// `value` in scientific notation with `digits` significant digits. Read back with strtod, it stays right
// whatever decimal point the C locale has.
std::string Scientific(double value, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  return text;
}

// The float's shortest decimal, as the double nearest to it: printed as a double, it shows the same digits.
double ShortestFloatAsDouble(float value) {
  for (int digits = 1; digits <= kFloatDigits; ++digits) {
    const std::string text = Scientific(value, digits);
    if (std::strtof(text.c_str(), nullptr) == value) return std::strtod(text.c_str(), nullptr);
  }
  return value;
}

// "50.0", "0.1", "0.0001", "1.0e-05", "123456790.0", "1.0e+20": the shortest digits that read back as the
// value, and always a fraction part, so that a reader can tell a float from a whole number.
std::string NumberText(double value) {
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  std::string scientific;
  for (int digits = 1; digits <= kDoubleDigits; ++digits) {
    scientific = Scientific(value, digits);
    if (std::strtod(scientific.c_str(), nullptr) == value) break;
  }
  // Take the digits and the exponent apart: "-d.ddde+XX".
  const size_t e = scientific.find_first_of("eE");
  std::string digits;
  for (size_t i = 0; i < e; ++i) {
    if (scientific[i] >= '0' && scientific[i] <= '9') digits += scientific[i];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(scientific.c_str() + e + 1);

  std::string text = value < 0 ? "-" : "";
  const int point = exponent + 1;  // digits before the decimal point
  const int count = static_cast<int>(digits.size());
  if (point >= count && point <= kLongestPlainExponent) {
    text += digits + std::string(point - count, '0') + ".0";
  } else if (point > 0 && point <= kLongestPlainExponent) {
    text += digits.substr(0, point) + "." + digits.substr(point);
  } else if (point > kShortestPlainExponent && point <= 0) {
    text += "0." + std::string(-point, '0') + digits;
  } else {
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text += digits.substr(0, 1) + "." + (count > 1 ? digits.substr(1) : "0") + exponentText;
  }
  return text;
}

void AppendString(const std::string& raw, std::string& out) {
  const std::string utf8 = utf8::is_valid(raw.begin(), raw.end()) ? raw : ToUtf8(ToText(raw));
  out += '"';
  for (auto at = utf8.begin(); at != utf8.end();) {
    const auto start = at;
    const char32_t character = utf8::unchecked::next(at);
    switch (character) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(character));
          out += escaped;
        } else {
          out.append(start, at);
        }
    }
  }
  out += '"';
}

void NewLine(JsonStyle style, int depth, std::string& out) {
  if (style == JsonStyle::Compact) return;
  out += '\n';
  out.append(static_cast<size_t>(depth * kIndentBlanks), ' ');
}

void Print(const JsonTree& node, JsonStyle style, int depth, std::string& out) {
  switch (node.type()) {
    case JsonTree::value_t::boolean:
      out += node.get<bool>() ? "true" : "false";
      return;
    case JsonTree::value_t::number_integer:
      out += std::to_string(node.get<int64_t>());
      return;
    case JsonTree::value_t::number_unsigned:
      out += std::to_string(node.get<uint64_t>());
      return;
    case JsonTree::value_t::number_float: {
      const double value = node.get<double>();
      out += std::isfinite(value) ? NumberText(value) : "null";
      return;
    }
    case JsonTree::value_t::string:
      AppendString(node.get_ref<const std::string&>(), out);
      return;
    case JsonTree::value_t::array: {
      if (node.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const JsonTree& element : node) {
        if (!std::exchange(first, false)) out += ',';
        NewLine(style, depth + 1, out);
        Print(element, style, depth + 1, out);
      }
      NewLine(style, depth, out);
      out += ']';
      return;
    }
    case JsonTree::value_t::object: {
      if (node.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (const auto& member : node.items()) {
        if (!std::exchange(first, false)) out += ',';
        NewLine(style, depth + 1, out);
        AppendString(member.key(), out);
        out += style == JsonStyle::Compact ? ":" : ": ";
        Print(member.value(), style, depth + 1, out);
      }
      NewLine(style, depth, out);
      out += '}';
      return;
    }
    default:  // null, and the binary and discarded values that a parsed text never holds
      out += "null";
  }
}

}  // namespace

std::string PrintJson(const JsonTree& tree, JsonStyle style) {
  std::string text;
  Print(tree, style, 0, text);
  return text;
}

void JsonWriter::Null() { *node = nullptr; }
void JsonWriter::Bool(bool value) { *node = value; }
void JsonWriter::Signed(int64_t value) { *node = value; }
void JsonWriter::Unsigned(uint64_t value) { *node = value; }
void JsonWriter::Float(float value) { *node = std::isfinite(value) ? ShortestFloatAsDouble(value) : NAN; }
void JsonWriter::Double(double value) { *node = value; }
void JsonWriter::String(std::string_view utf8) { *node = std::string(utf8); }
void JsonWriter::StartObject() { *node = JsonTree::object(); }
JsonWriter JsonWriter::Member(std::string_view key) {
  if (!node->is_object()) StartObject();
  return JsonWriter(&(*node)[std::string(key)]);
}
void JsonWriter::StartArray() { *node = JsonTree::array(); }
JsonWriter JsonWriter::Element() {
  if (!node->is_array()) StartArray();
  return JsonWriter(&node->emplace_back());
}

JsonOutput::JsonOutput() : tree(std::make_unique<JsonTree>()) {}
JsonOutput::~JsonOutput() = default;
JsonWriter JsonOutput::Root() { return JsonWriter(tree.get()); }
std::string JsonOutput::Text(JsonStyle style) const { return PrintJson(*tree, style); }

}  // namespace flickwell::inline platform
