/*
 * Reads, writes, lists and removes files and folders through POSIX calls and std::filesystem,
 * turning a failure into false or an empty optional plus a sentence in `error`. A write goes to a
 * partial file beside the target, is synced, and only then renamed over it. The name check at the
 * end touches no disk and looks at the bytes alone. Nothing is remembered between calls.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace flickwell::inline platform {
namespace {

namespace fs = std::filesystem;

constexpr size_t kLongestNameBytes = 255;  // what ext4, the browser's file system and most others allow
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Beside the target, so that the rename never crosses file systems.
constexpr std::string_view kPartialSuffix = ".partial";

// The result is false in every case, so a caller can report and return in one expression.
bool Fail(std::string* error, std::string_view what, const std::string& path, const std::string& cause) {
  if (error) *error = std::string(what) + " " + path + ": " + cause;
  return false;
}

// Call this before any clean-up, because a later system call may overwrite errno.
bool FailErrno(std::string* error, std::string_view what, const std::string& path) {
  return Fail(error, what, path, std::strerror(errno));
}

// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes all of it, also when the system takes it in pieces or is interrupted.
bool WriteAll(int descriptor, BytesView bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop could spin without progress.
    if (written <= 0) return false;
    // If 4 of 10 bytes went out, the next round offers the remaining 6.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", the working folder.
std::string ParentFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::optional<Bytes> ReadFile(const std::string& path, std::string* error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return FailErrno(error, "Can't open", path), std::nullopt;
  Bytes bytes;
  char buffer[64 * 1024];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  // A folder opens on some systems and only fails here.
  if (std::ferror(file.get())) return FailErrno(error, "Can't read", path), std::nullopt;
  // An empty file gives empty Bytes, which differs from the nullopt of a failure.
  return bytes;
}

std::optional<Text> ReadTextFile(const std::string& path, std::string* error) {
  std::optional<Bytes> bytes = ReadFile(path, error);
  if (!bytes) return std::nullopt;
  // Only a view into `bytes`, which must stay alive until ToText has read it.
  BytesView utf8 = *bytes;
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  return ToText(utf8);
}

bool WriteFile(const std::string& path, BytesView bytes, std::string* error) {
  if (FolderExists(path)) return Fail(error, "Can't write", path, "it is a folder");
  const std::string partial = path + std::string(kPartialSuffix);
  // O_TRUNC discards what an interrupted earlier write may have left under the partial name.
  const int descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return FailErrno(error, "Can't write", path);
  // The data must be on the disk before the rename makes it the file; otherwise a power cut can leave
  // the new name on empty blocks.
  bool written = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
  if (!written) FailErrno(error, "Can't write", path);
  // Closing can still report a write error. It runs even after a failed write, so the descriptor
  // is released, but the first error's message is kept.
  if (::close(descriptor) != 0 && written) written = FailErrno(error, "Can't write", path);
  if (!written) {
    ::unlink(partial.c_str());
    return false;
  }
  if (::rename(partial.c_str(), path.c_str()) != 0) {
    // Reported before the unlink, which could change errno.
    FailErrno(error, "Can't replace", path);
    ::unlink(partial.c_str());
    return false;
  }
  // Makes the rename itself last. Some file systems can't sync a folder; the file is in place all the same.
  const int folder = ::open(ParentFolder(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool WriteTextFile(const std::string& path, TextView text, std::string* error) {
  return WriteFile(path, ToUtf8(text), error);
}

bool FileExists(const std::string& path) {
  struct stat status;
  // stat follows symbolic links, so a link to a regular file counts; a device or pipe does not.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool DeleteFile(const std::string& path, std::string* error) {
  if (FolderExists(path)) return Fail(error, "Can't delete", path, "it is a folder");
  // ENOENT means there was nothing to delete, which is the state the caller wanted.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  return FailErrno(error, "Can't delete", path);
}

bool CreateFolders(const std::string& path, std::string* error) {
  std::error_code failure;
  // The error_code overload reports failure here instead of throwing.
  fs::create_directories(fs::path(path), failure);
  if (failure) return Fail(error, "Can't create the folder", path, failure.message());
  // create_directories reports nothing when a file stands where the folder should be.
  if (!FolderExists(path)) return Fail(error, "Can't create the folder", path, "a file of that name is there");
  return true;
}

bool DeleteFolder(const std::string& path, std::string* error) {
  // remove_all would delete a plain file as well, so that case is turned away first.
  if (FileExists(path)) return Fail(error, "Can't delete the folder", path, "it is a file");
  std::error_code failure;
  fs::remove_all(fs::path(path), failure);
  if (failure) return Fail(error, "Can't delete the folder", path, failure.message());
  return true;
}

bool ClearReadOnly(const std::string& path, std::string* error) {
  std::error_code failure;
  // Adds one bit and leaves the other permissions as they were.
  fs::permissions(fs::path(path), fs::perms::owner_write, fs::perm_options::add, failure);
  if (failure) return Fail(error, "Can't make writable", path, failure.message());
  return true;
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path, std::string* error) {
  std::error_code failure;
  fs::directory_iterator entry(fs::path(path), failure);
  std::vector<FolderEntry> entries;
  // increment takes the error code because ++ would throw. An error midway ends the loop, and the
  // check after it drops the partial list.
  for (; !failure && entry != fs::directory_iterator(); entry.increment(failure)) {
    std::error_code unknown;  // an entry that vanished meanwhile counts as a file
    entries.push_back({entry->path().filename().string(), entry->is_directory(unknown)});
  }
  if (failure) return Fail(error, "Can't list the folder", path, failure.message()), std::nullopt;
  // Byte order puts "Z" before "a", and both before any non-ASCII name.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder adds no slash, so "" and "b" give "b" and not "/b" at the root.
  if (!path.empty() && !path.ends_with('/')) path += '/';
  return path += name;
}

bool IsSafePathComponent(std::string_view name) {
  // The limit counts bytes, not characters: 128 letters of two bytes each make 256 and are
  // refused.
  if (name.empty() || name.size() > kLongestNameBytes) return false;
  // One other character is enough to pass here, so ".config" is accepted.
  if (name.find_first_not_of(". ") == std::string_view::npos) return false;
  // This must come before the loop: the unchecked decoder trusts its input and could run past the
  // end on a cut-off sequence.
  if (!utf8::is_valid(name.begin(), name.end())) return false;
  for (auto at = name.begin(); at != name.end();) {
    const char32_t character = utf8::unchecked::next(at);
    // The second range covers delete and the controls up to U+009F, which take two bytes in UTF-8
    // and so are tested after decoding.
    const bool control = character < 0x20 || (character >= 0x7F && character <= 0x9F);
    if (control || character == '/' || character == '\\') return false;
  }
  return true;
}

}  // namespace flickwell::inline platform
