/*
 * Reads a zip through minizip: Open checks it and gathers the entry names, and Read unpacks one
 * entry by name into memory of its own. Both work through the one zip handle that the bundle owns
 * and its destructor closes.
 */
#include <minizip/unzip.h>

#include "platform/bundle.h"

namespace flickwell::inline platform {
namespace {

// A zip with more entries than this is no bundle of ours.
constexpr uLong kMaxEntries = 10000;
constexpr size_t kNameBytes = 1024;

// Callers that want no message pass null for `error`.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

std::unique_ptr<ContentBundle> ContentBundle::Open(const std::string& path, std::string* error) {
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) {
    Fail(error, "The bundle " + path + " is missing or is no zip file.");
    return nullptr;
  }
  std::unique_ptr<ContentBundle> bundle(new ContentBundle);
  // From here the bundle owns the handle, so the early returns below close it through the
  // destructor.
  bundle->zip = zip;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry > kMaxEntries) {
    Fail(error, "The bundle " + path + " lists no readable entries.");
    return nullptr;
  }
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    char name[kNameBytes];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      Fail(error, "The bundle " + path + " has a damaged entry list.");
      return nullptr;
    }
    std::string entry(name);
    // A name ending in a slash is a folder.
    if (!entry.empty() && entry.back() != '/') bundle->entries.push_back(std::move(entry));
  }
  return bundle;
}

ContentBundle::~ContentBundle() {
  if (zip) unzClose(static_cast<unzFile>(zip));
}

// Though const, this moves the current entry of the shared handle, so reads of one bundle must not
// overlap.
std::optional<Bytes> ContentBundle::Read(const std::string& entry, std::string* error) const {
  unzFile file = static_cast<unzFile>(zip);
  // Case-sensitive, as the entries were listed.
  if (unzLocateFile(file, entry.c_str(), 1) != UNZ_OK) {
    Fail(error, "The bundle has no entry " + entry + ".");
    return std::nullopt;
  }
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      info.uncompressed_size > kMaxEntryBytes) {
    Fail(error, "The bundle's entry " + entry + " is damaged or too large.");
    return std::nullopt;
  }
  if (unzOpenCurrentFile(file) != UNZ_OK) {
    Fail(error, "The bundle's entry " + entry + " can't be unpacked.");
    return std::nullopt;
  }
  // The size in the entry list is not trusted: reading stops at the limit whatever it says, and the
  // entry's checksum is tested when it is closed.
  Bytes bytes;
  char chunk[16384];
  int got = 0;
  while ((got = unzReadCurrentFile(file, chunk, sizeof chunk)) > 0) {
    // Tested before appending, so `bytes` never grows past 32 MiB (33554432 bytes). The -1 joins
    // this case to minizip's own negative errors, which are handled after closing.
    if (bytes.size() + static_cast<size_t>(got) > kMaxEntryBytes) {
      got = -1;
      break;
    }
    bytes.append(chunk, static_cast<size_t>(got));
  }
  // Closed before the result is judged, so a failed read doesn't leave the entry open for the next
  // one.
  const int closed = unzCloseCurrentFile(file);
  if (got < 0 || closed != UNZ_OK) {
    Fail(error, "The bundle's entry " + entry + " is damaged.");
    return std::nullopt;
  }
  return bytes;
}

}  // namespace flickwell::inline platform
