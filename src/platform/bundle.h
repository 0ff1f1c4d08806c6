#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace flickwell::inline platform {

// A downloaded content bundle: a zip file whose entries are read by name ("folder/clip.opus"). It stays open
// until it is destroyed, which is how it is unloaded; what was read from it stays valid.
class ContentBundle {
 public:
  // Null when the file is missing or is no zip; `error` says which.
  static std::unique_ptr<ContentBundle> Open(const std::string& path, std::string* error = nullptr);
  ~ContentBundle();
  ContentBundle(const ContentBundle&) = delete;
  ContentBundle& operator=(const ContentBundle&) = delete;

  // Every file entry in the order the zip lists them; folder entries are left out.
  const std::vector<std::string>& EntryNames() const { return entries; }
  // One entry whole. Fails for a name the bundle lacks, a damaged entry, or one that unpacks to more than
  // kMaxEntryBytes, so that a small download can't fill the memory.
  std::optional<Bytes> Read(const std::string& entry, std::string* error = nullptr) const;

  static constexpr size_t kMaxEntryBytes = 32u << 20;

 private:
  ContentBundle() = default;
  void* zip = nullptr;
  std::vector<std::string> entries;
};

}  // namespace flickwell::inline platform
