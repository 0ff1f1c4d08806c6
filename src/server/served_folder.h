#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flickwell::server {

// A folder whose files may be read over HTTP, and nothing outside it: no "..", no encoded
// traversal, no hidden files, no symbolic link that leads out, nothing inside an excluded folder.
class ServedFolder {
 public:
  // An empty root serves nothing.
  explicit ServedFolder(const std::filesystem::path& root, std::vector<std::filesystem::path> excluded = {});

  // The regular file that a request path (still percent-encoded, without the query) names.
  std::optional<std::filesystem::path> Find(std::string_view urlPath) const;
  bool IsServing() const { return !root.empty(); }

 private:
  bool IsInside(const std::filesystem::path& canonical) const;

  std::filesystem::path root;  // canonical
  std::vector<std::filesystem::path> excluded;
};

// Decodes %XX sequences once. Empty when a sequence is broken or decodes to a NUL.
std::optional<std::string> PercentDecode(std::string_view text);

// True when `inner` (both canonical) is `outer` or lies below it.
bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace flickwell::server
