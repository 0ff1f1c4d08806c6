#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace flickwell::inline platform {

// A device's stored settings: texts and whole numbers by key, kept in one flat JSON object in a file
// (settings.json in the data folder). A key holds one kind at a time, and reading it as the other kind
// gives the fallback, as reading a key that isn't there does.
class SettingsStore {
 public:
  // Reads the file now. A missing file gives an empty store. A file that can't be read or holds no JSON
  // object is moved aside to "<path>.bad", so that nothing is silently lost, and a warning goes to the log;
  // the store starts empty and the game goes on.
  explicit SettingsStore(std::string path);
  ~SettingsStore();
  SettingsStore(SettingsStore&&) noexcept;
  SettingsStore& operator=(SettingsStore&&) noexcept;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  // A key keeps its place in the file when it changes, also when it changes kind.
  void SetString(std::string_view key, std::string_view utf8);
  void SetInt(std::string_view key, int value);

  // Replaces the file at once. Changes reach it only here. A failure is also logged as a warning.
  bool Save(std::string* error = nullptr) const;

  const std::string& Path() const { return path; }

 private:
  std::string path;
  // Values of other kinds that someone put into the file are kept as they are.
  std::unique_ptr<nlohmann::ordered_json> values;
};

}  // namespace flickwell::inline platform
