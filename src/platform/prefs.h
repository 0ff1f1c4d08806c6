#pragma once

#include <string>

namespace flickwell::inline platform {

class SettingsStore;

// The current device's lasting settings and data folder. Absent keys read as 0 or the empty text.
class Prefs {
 public:
  static int GetInt(const std::string& key, int fallback = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& fallback = {});
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void Save();

  // The folder where this device keeps its files: content, reports, the log.
  static const std::string& DataFolder();

  // Given by the app (or a test) to each device before it runs.
  static void Attach(SettingsStore* store, std::string dataFolder);
};

}  // namespace flickwell::inline platform
