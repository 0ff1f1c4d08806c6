#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace flickwell::inline platform {

// Paths are UTF-8 with "/" between folders. Each operation tells whether it worked and, given `error`,
// says why not in one sentence that names the path. None of them throws.

std::optional<Bytes> ReadFile(const std::string& path, std::string* error = nullptr);
// UTF-8 read as Text: a byte-order mark is dropped and broken sequences become U+FFFD.
std::optional<Text> ReadTextFile(const std::string& path, std::string* error = nullptr);

// Replaces the whole file at once: whoever reads it, even after a crash or a power cut, finds the old
// contents or the new, never a part. The folder must exist.
bool WriteFile(const std::string& path, BytesView bytes, std::string* error = nullptr);
// As UTF-8 without a byte-order mark.
bool WriteTextFile(const std::string& path, TextView text, std::string* error = nullptr);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// Succeeds when the file is gone afterwards, also when it was never there. Refuses a folder.
bool DeleteFile(const std::string& path, std::string* error = nullptr);
// Creates the missing folders along the path. An existing folder is fine.
bool CreateFolders(const std::string& path, std::string* error = nullptr);
// The folder with everything in it; succeeds when it was never there.
bool DeleteFolder(const std::string& path, std::string* error = nullptr);
// Lets the owner write to a file that was made read-only.
bool ClearReadOnly(const std::string& path, std::string* error = nullptr);

struct FolderEntry {
  std::string name;
  bool isFolder = false;
};
// Sorted by name, byte by byte, so that every machine lists a folder in one order.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path, std::string* error = nullptr);

// "a" and "b" give "a/b"; "a/" and "b" too.
std::string JoinPath(std::string_view folder, std::string_view name);

// Whether a name from outside, such as a campaign or a language code, can be one folder or file name of
// its own: never a way into another folder, and one that every file system we run on accepts. Refused are
// the empty name, names of dots and blanks alone (".", "..", " "), names with "/", "\" or a control
// character, broken UTF-8 and names longer than 255 bytes.
bool IsSafePathComponent(std::string_view name);

}  // namespace flickwell::inline platform
