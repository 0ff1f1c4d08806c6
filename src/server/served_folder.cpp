/*
 * Turns a request path into a file on disk in two stages. Find first decodes the path and checks
 * it segment by segment as text, then resolves the result on disk and checks where it really lies.
 * Root and excluded folders are resolved once, in the constructor, so that IsInside compares
 * canonical paths with each other.
 */
#include "server/served_folder.h"

#include <system_error>

namespace flickwell::server {
namespace fs = std::filesystem;
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSafeSegment(std::string_view segment) {
  if (segment.empty() || segment.front() == '.') return false;  // "", ".", "..", hidden files
  for (const char c : segment)
    if (c == '\\' || c == '\0' || c == ':') return false;
  return true;
}

// Resolving fails for a path that does not exist; the empty path stands for that, and callers must
// check for it.
fs::path CanonicalOrEmpty(const fs::path& path) {
  std::error_code error;
  fs::path canonical = fs::canonical(path, error);
  return error ? fs::path() : canonical;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Both digits must be there: in "a%2" the sign is at 1 and the size is 3, so it is refused.
    // "%41" passes and gives 4 * 16 + 1 = 65, an "A".
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    // Steps over the digits, so decoded text is not read again: "%252F" becomes "%2F", not "/".
    i += 2;
  }
  if (decoded.find('\0') != std::string::npos) return std::nullopt;
  return decoded;
}

// Compares whole path parts, so /srv/files2 is not within /srv/files. An empty `outer` would hold
// everything, which is why the constructor skips empty folders and Find stops at an empty root.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  auto innerPart = inner.begin();
  for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart) {
    if (innerPart == inner.end() || *innerPart != *outerPart) return false;
  }
  return true;
}

ServedFolder::ServedFolder(const fs::path& root, std::vector<fs::path> excludedFolders)
    : root(root.empty() ? fs::path() : CanonicalOrEmpty(root)) {
  for (const auto& folder : excludedFolders)
    if (auto canonical = CanonicalOrEmpty(folder); !canonical.empty()) excluded.push_back(std::move(canonical));
}

bool ServedFolder::IsInside(const fs::path& canonical) const {
  if (!IsWithin(canonical, root)) return false;
  for (const auto& folder : excluded)
    if (IsWithin(canonical, folder)) return false;
  return true;
}

std::optional<fs::path> ServedFolder::Find(std::string_view urlPath) const {
  if (root.empty() || urlPath.empty() || urlPath.front() != '/') return std::nullopt;
  // Decoded before it is split, so an encoded slash or dot meets the same segment check as a plain
  // one.
  const auto decoded = PercentDecode(urlPath);
  if (!decoded) return std::nullopt;
  fs::path path = root;
  std::string_view rest = std::string_view(*decoded).substr(1);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (!IsSafeSegment(segment)) return std::nullopt;
    path /= std::string(segment);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
    if (rest.empty()) return std::nullopt;  // "dir/" names no file
  }
  // Symbolic links are followed here, and what they lead to must still be inside.
  const fs::path canonical = CanonicalOrEmpty(path);
  if (canonical.empty() || !IsInside(canonical)) return std::nullopt;
  std::error_code error;
  // Turns away folders, among them the root itself, which "/" leads to.
  if (!fs::is_regular_file(canonical, error)) return std::nullopt;
  return canonical;
}

}  // namespace flickwell::server
