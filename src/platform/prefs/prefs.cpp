/*
 * Forwards settings calls to the store attached to the current device. Attach fills a device-local
 * record that the other methods read; while it holds no store, reads give their fallback, HasKey
 * gives false, writes and Save do nothing, and each such call logs an error.
 */
#include "platform/prefs.h"

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/settings.h"

namespace flickwell::inline platform {

namespace {
struct Attached {
  // Not owned: it must stay alive as long as the device uses its settings.
  SettingsStore* store = nullptr;
  std::string dataFolder = ".";
};
DeviceLocal<Attached> attached;

SettingsStore* Store() {
  SettingsStore* store = attached->store;
  if (!store) Log::Error("this device has no settings store; the setting is not kept");
  return store;
}
}  // namespace

void Prefs::Attach(SettingsStore* store, std::string dataFolder) {
  attached->store = store;
  attached->dataFolder = std::move(dataFolder);
}

int Prefs::GetInt(const std::string& key, int fallback) {
  SettingsStore* store = Store();
  return store ? store->GetInt(key, fallback) : fallback;
}

void Prefs::SetInt(const std::string& key, int value) {
  if (SettingsStore* store = Store()) store->SetInt(key, value);
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  SettingsStore* store = Store();
  return store ? store->GetString(key, fallback) : fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  if (SettingsStore* store = Store()) store->SetString(key, value);
}

bool Prefs::HasKey(const std::string& key) {
  SettingsStore* store = Store();
  return store && store->HasKey(key);
}

void Prefs::DeleteKey(const std::string& key) {
  if (SettingsStore* store = Store()) store->DeleteKey(key);
}

void Prefs::Save() {
  if (SettingsStore* store = Store()) store->Save();
}

// Refers into the device's record, so a later Attach changes the text behind a kept reference.
// Before the first Attach it is ".".
const std::string& Prefs::DataFolder() { return attached->dataFolder; }

}  // namespace flickwell::inline platform
