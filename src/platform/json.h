#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/text.h"

// Records and their JSON form. A record is a plain struct that names its fields once, after its definition
// and at namespace scope, for reading and writing alike:
//
//   struct CategoryStats {
//     std::optional<Text> categoryName;
//     int categoryCorrectAnsCount = 0;
//     int categoryWrongAnsCount = 0;
//   };
//   FLICKWELL_RECORD(CategoryStats, categoryName, categoryCorrectAnsCount, categoryWrongAnsCount);
//
// Each field is a key of the same name, in the order given. Fields may be bool, whole numbers, enums (as their
// number), float, double, std::string (UTF-8), Text, std::optional (null when empty), std::vector (a list),
// Dictionary (an object in insertion order) and other records.
//
// Writing: a float is written as the shortest decimal that reads back as the same float, always with a
// fraction part (50.0, 0.1, 1.0e-05); not-a-number and the infinities, which JSON can't hold, as null. Texts
// escape only quotes, backslashes and control characters, so every script stays readable; broken UTF-8 is
// written as U+FFFD. The indented form puts one member on a line, two blanks deeper per level.
//
// Reading: keys that the record lacks are ignored and fields whose key is missing keep their value. A null
// reads as the empty text, list, dictionary or record. A value of the wrong kind fails the whole read with a
// message that names its place, as in "users[2].userAge: expected a whole number ..., found a text".

namespace flickwell::inline platform {

enum class JsonStyle { Compact, Indented };

// Text keys in the order they were first added; the JSON object keeps that order.
template <class Value>
using Dictionary = std::vector<std::pair<Text, Value>>;

// The value of `key`, added at the end with a value of zero when it is new.
template <class Value>
Value& Entry(Dictionary<Value>& dictionary, TextView key) {
  for (auto& entry : dictionary) {
    if (entry.first == key) return entry.second;
  }
  return dictionary.emplace_back(Text(key), Value{}).second;
}

template <class Value>
const Value* FindEntry(const Dictionary<Value>& dictionary, TextView key) {
  for (const auto& entry : dictionary) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

// One value of a document being written. Write it once; Member and Element give the places inside it.
class JsonWriter {
 public:
  void Null();
  void Bool(bool value);
  void Signed(int64_t value);
  void Unsigned(uint64_t value);
  void Float(float value);
  void Double(double value);
  void String(std::string_view utf8);
  // The value becomes an empty object or list, which Member and Element then fill. Fill the place one gives
  // before asking for the next.
  void StartObject();
  JsonWriter Member(std::string_view key);
  void StartArray();
  JsonWriter Element();

 private:
  friend class JsonOutput;
  explicit JsonWriter(nlohmann::ordered_json* node) : node(node) {}
  nlohmann::ordered_json* node;
};

class JsonOutput {
 public:
  JsonOutput();
  ~JsonOutput();
  JsonWriter Root();
  std::string Text(JsonStyle style) const;

 private:
  std::unique_ptr<nlohmann::ordered_json> tree;
};

// One value of a document being read. Each reading call gives false after it has written the reason, with
// the value's place in the document, into the error text of the input.
class JsonReader {
 public:
  bool IsNull() const;
  bool Bool(bool& value) const;
  bool Signed(int64_t& value, int64_t lowest, int64_t highest) const;
  bool Unsigned(uint64_t& value, uint64_t highest) const;
  bool Float(float& value) const;
  bool Double(double& value) const;
  bool String(std::string& utf8) const;
  // An object or a list: how many members or elements it has.
  bool Object(size_t& count) const;
  std::string_view Key(size_t index) const;
  JsonReader Value(size_t index) const;
  std::optional<JsonReader> Member(std::string_view key) const;
  bool Array(size_t& count) const;
  JsonReader Element(size_t index) const;

  // Writes "<place>: expected <what>, found <what is there>" and gives false.
  bool Fail(std::string_view expected) const;

 private:
  friend class JsonInput;
  JsonReader(const nlohmann::ordered_json* node, const JsonReader* parent, std::string_view key, size_t index,
             std::string* error)
      : node(node), parent(parent), key(key), index(index), error(error) {}
  std::string Place() const;

  static constexpr size_t kNoIndex = static_cast<size_t>(-1);

  const nlohmann::ordered_json* node;
  const JsonReader* parent;  // outlives this one: readers are made while descending
  std::string_view key;      // of a member
  size_t index;              // of a list element; kNoIndex for a member
  std::string* error;
};

class JsonInput {
 public:
  JsonInput();
  ~JsonInput();
  // Broken UTF-8 and lone surrogate escapes become U+FFFD. Nesting deeper than kDeepestNesting is refused.
  bool Parse(std::string_view text, std::string* error);
  JsonReader Root() const;

  static constexpr int kDeepestNesting = 256;

 private:
  std::unique_ptr<nlohmann::ordered_json> tree;
  std::string* error = nullptr;
};

// --- How each kind of field is written and read.

struct JsonFieldProbe {
  template <class Field>
  void operator()(const char*, Field&) const {}
};

template <class T>
concept JsonRecord = requires(T& record) {
  VisitFields(record, JsonFieldProbe{});
};

template <class T>
constexpr bool kJsonOptional = false;
template <class T>
constexpr bool kJsonOptional<std::optional<T>> = true;

template <class T>
constexpr bool kJsonList = false;
template <class T>
constexpr bool kJsonList<std::vector<T>> = true;

template <class T>
constexpr bool kJsonDictionary = false;
template <class Key, class Value>
constexpr bool kJsonDictionary<std::vector<std::pair<Key, Value>>> =
    std::is_same_v<Key, std::string> || std::is_same_v<Key, Text>;

template <class T>
constexpr bool kJsonUnsupported = false;

template <class T>
void WriteJsonValue(JsonWriter out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    WriteJsonValue(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    out.Signed(value);
  } else if constexpr (std::is_integral_v<T>) {
    out.Unsigned(value);
  } else if constexpr (std::is_same_v<T, float>) {
    out.Float(value);
  } else if constexpr (std::is_same_v<T, double>) {
    out.Double(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.String(value);
  } else if constexpr (std::is_same_v<T, Text>) {
    out.String(ToUtf8(value));
  } else if constexpr (kJsonOptional<T>) {
    if (value) {
      WriteJsonValue(out, *value);
    } else {
      out.Null();
    }
  } else if constexpr (kJsonDictionary<T>) {
    out.StartObject();
    for (const auto& entry : value) {
      if constexpr (std::is_same_v<typename T::value_type::first_type, Text>) {
        WriteJsonValue(out.Member(ToUtf8(entry.first)), entry.second);
      } else {
        WriteJsonValue(out.Member(entry.first), entry.second);
      }
    }
  } else if constexpr (kJsonList<T>) {
    out.StartArray();
    // Named, so that the elements of a std::vector<bool> are written as bools.
    for (const auto& element : value) WriteJsonValue<typename T::value_type>(out.Element(), element);
  } else if constexpr (JsonRecord<T>) {
    out.StartObject();
    VisitFields(value, [&out](const char* name, const auto& field) { WriteJsonValue(out.Member(name), field); });
  } else {
    static_assert(kJsonUnsupported<T>, "no JSON form for this type: is FLICKWELL_RECORD missing?");
  }
}

template <class T>
bool ReadJsonValue(const JsonReader& in, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return in.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> number{};
    if (!ReadJsonValue(in, number)) return false;
    value = static_cast<T>(number);
    return true;
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    int64_t number = 0;
    if (!in.Signed(number, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())) return false;
    value = static_cast<T>(number);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    uint64_t number = 0;
    if (!in.Unsigned(number, std::numeric_limits<T>::max())) return false;
    value = static_cast<T>(number);
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    return in.Float(value);
  } else if constexpr (std::is_same_v<T, double>) {
    return in.Double(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return in.String(value);
  } else if constexpr (std::is_same_v<T, Text>) {
    std::string utf8;
    if (!in.String(utf8)) return false;
    value = ToText(utf8);
    return true;
  } else if constexpr (kJsonOptional<T>) {
    if (in.IsNull()) {
      value.reset();
      return true;
    }
    typename T::value_type inner{};
    if (!ReadJsonValue(in, inner)) return false;
    value = std::move(inner);
    return true;
  } else if constexpr (kJsonDictionary<T>) {
    using Key = typename T::value_type::first_type;
    size_t count = 0;
    if (!in.Object(count)) return false;
    value.clear();
    for (size_t i = 0; i < count; ++i) {
      typename T::value_type::second_type entry{};
      if (!ReadJsonValue(in.Value(i), entry)) return false;
      if constexpr (std::is_same_v<Key, Text>) {
        value.emplace_back(ToText(in.Key(i)), std::move(entry));
      } else {
        value.emplace_back(Key(in.Key(i)), std::move(entry));
      }
    }
    return true;
  } else if constexpr (kJsonList<T>) {
    size_t count = 0;
    if (!in.Array(count)) return false;
    value.clear();
    for (size_t i = 0; i < count; ++i) {
      typename T::value_type element{};
      if (!ReadJsonValue(in.Element(i), element)) return false;
      value.push_back(std::move(element));
    }
    return true;
  } else if constexpr (JsonRecord<T>) {
    size_t count = 0;
    if (!in.Object(count)) return false;
    bool read = true;
    VisitFields(value, [&in, &read](const char* name, auto& field) {
      if (!read) return;
      if (const std::optional<JsonReader> member = in.Member(name)) read = ReadJsonValue(*member, field);
    });
    return read;
  } else {
    static_assert(kJsonUnsupported<T>, "no JSON form for this type: is FLICKWELL_RECORD missing?");
  }
}

template <class T>
std::string WriteJson(const T& value, JsonStyle style = JsonStyle::Compact) {
  JsonOutput output;
  WriteJsonValue(output.Root(), value);
  return output.Text(style);
}

// Leaves `out` as it was when the text can't be read, and then says why in `error`.
template <class T>
bool ReadJson(std::string_view text, T& out, std::string* error = nullptr) {
  JsonInput input;
  if (!input.Parse(text, error)) return false;
  T value = out;
  if (!ReadJsonValue(input.Root(), value)) return false;
  out = std::move(value);
  return true;
}

}  // namespace flickwell::inline platform

// --- The field list of a record: a visit of each field by name, const and not.

#define FLICKWELL_RECORD(Type, ...)                     \
  template <class Visit>                                \
  void VisitFields(Type& record, Visit&& visit) {       \
    (void)record;                                       \
    (void)visit;                                        \
    FLICKWELL_RECORD_FIELDS(__VA_ARGS__)                \
  }                                                     \
  template <class Visit>                                \
  void VisitFields(const Type& record, Visit&& visit) { \
    (void)record;                                       \
    (void)visit;                                        \
    FLICKWELL_RECORD_FIELDS(__VA_ARGS__)                \
  }                                                     \
  static_assert(true, "FLICKWELL_RECORD(...) ends with a semicolon")

// One visit per name, by rescanning up to 256 times.
#define FLICKWELL_RECORD_FIELDS(...) __VA_OPT__(FLICKWELL_RECORD_EXPAND(FLICKWELL_RECORD_FIELD(__VA_ARGS__)))
#define FLICKWELL_RECORD_FIELD(field, ...) \
  visit(#field, record.field);             \
  __VA_OPT__(FLICKWELL_RECORD_AGAIN FLICKWELL_RECORD_PARENS(__VA_ARGS__))
#define FLICKWELL_RECORD_PARENS ()
#define FLICKWELL_RECORD_AGAIN() FLICKWELL_RECORD_FIELD
#define FLICKWELL_RECORD_EXPAND(...) \
  FLICKWELL_RECORD_EXPAND3(FLICKWELL_RECORD_EXPAND3(FLICKWELL_RECORD_EXPAND3(FLICKWELL_RECORD_EXPAND3(__VA_ARGS__))))
#define FLICKWELL_RECORD_EXPAND3(...) \
  FLICKWELL_RECORD_EXPAND2(FLICKWELL_RECORD_EXPAND2(FLICKWELL_RECORD_EXPAND2(FLICKWELL_RECORD_EXPAND2(__VA_ARGS__))))
#define FLICKWELL_RECORD_EXPAND2(...) \
  FLICKWELL_RECORD_EXPAND1(FLICKWELL_RECORD_EXPAND1(FLICKWELL_RECORD_EXPAND1(FLICKWELL_RECORD_EXPAND1(__VA_ARGS__))))
#define FLICKWELL_RECORD_EXPAND1(...) \
  FLICKWELL_RECORD_EXPAND0(FLICKWELL_RECORD_EXPAND0(FLICKWELL_RECORD_EXPAND0(FLICKWELL_RECORD_EXPAND0(__VA_ARGS__))))
#define FLICKWELL_RECORD_EXPAND0(...) __VA_ARGS__
