/*
 * Keeps the settings as a JSON tree in memory: the constructor loads the file, the getters and
 * setters work on the tree alone, and Save writes it out whole. Load reports why a file is
 * unusable, and the constructor then tries to move that file aside and goes on with the empty
 * object it started from.
 */
#include "platform/settings.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "platform/files.h"
#include "platform/json/json_tree.h"
#include "platform/log.h"

namespace flickwell::inline platform {
namespace {

constexpr std::string_view kSetAsideSuffix = ".bad";

// The reason why the file can't be used, or nothing when it can.
std::optional<std::string> Load(const std::string& path, JsonTree& values) {
  std::string error;
  const std::optional<Bytes> text = ReadFile(path, &error);
  if (!text) return error;
  std::optional<JsonTree> parsed = ParseJsonTree(*text, &error);
  if (!parsed) return error;
  if (!parsed->is_object()) return std::string("it holds no JSON object");
  // Every failure returns before this line, so a failed load leaves the caller's empty object as
  // it was.
  values = std::move(*parsed);
  return std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(std::string path)
    : path(std::move(path)), values(std::make_unique<JsonTree>(JsonTree::object())) {
  // Only a file that is really not there means a first start; anything else in its place is kept aside.
  if (!FileExists(this->path) && !FolderExists(this->path)) return;
  const std::optional<std::string> problem = Load(this->path, *values);
  if (!problem) return;
  const std::string setAside = this->path + std::string(kSetAsideSuffix);
  // Some systems refuse to rename onto an existing file, so an older set-aside copy goes first;
  // one bad file is kept at a time.
  DeleteFile(setAside);
  if (std::rename(this->path.c_str(), setAside.c_str()) == 0) {
    Log::Warning("The settings in {} can't be used ({}); they were moved to {} and the settings start empty",
                 this->path, *problem, setAside);
  } else {
    Log::Warning("The settings in {} can't be used ({}) nor moved aside; the settings start empty", this->path,
                 *problem);
  }
}

// Defaulted here because the header sees `ordered_json` as a bare declaration, while destroying
// the pointer needs the full type. A moved-from store holds a null `values`, so its keys must not
// be read or set.
SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;

bool SettingsStore::HasKey(std::string_view key) const { return values->contains(key); }

void SettingsStore::DeleteKey(std::string_view key) { values->erase(std::string(key)); }

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto found = values->find(key);
  if (found == values->end() || !found->is_string()) return std::string(fallback);
  return found->get<std::string>();
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
  const auto found = values->find(key);
  if (found == values->end() || !found->is_number_integer()) return fallback;
  // The parser stores non-negative numbers as unsigned. They are compared as such because
  // 18446744073709551615 read as int64_t would become -1 and pass the range check further down.
  // 3000000000 doesn't fit an int and gives the fallback.
  if (found->is_number_unsigned()) {
    const uint64_t number = found->get<uint64_t>();
    return number <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(number) : fallback;
  }
  const int64_t number = found->get<int64_t>();
  const bool fits = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
  return fits ? static_cast<int>(number) : fallback;
}

// Assigning to a key that exists replaces the value where it stands, whatever its kind; a new key
// goes to the end.
void SettingsStore::SetString(std::string_view key, std::string_view utf8) { (*values)[std::string(key)] = utf8; }

void SettingsStore::SetInt(std::string_view key, int value) { (*values)[std::string(key)] = value; }

bool SettingsStore::Save(std::string* error) const {
  std::string failure;
  if (WriteFile(path, PrintJson(*values, JsonStyle::Indented), &failure)) return true;
  Log::Warning("The settings were not saved: {}", failure);
  if (error) *error = failure;
  return false;
}

}  // namespace flickwell::inline platform
