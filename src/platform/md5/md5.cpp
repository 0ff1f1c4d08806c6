/*
 * Computes MD5 digests as hex text, from bytes in memory or from a file read in 64 KiB pieces.
 * Both ways feed one context through Add and finish it with Hex.
 */
#include "platform/md5.h"

#include <md5.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace flickwell::inline platform {
namespace {

// Finishes the context, so nothing can be added to it afterwards. Each byte gives its high half
// first: 0xA7 becomes "a7".
std::string Hex(MD5_CTX& context) {
  uint8_t digest[MD5_DIGEST_LENGTH];
  MD5Final(digest, &context);
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const uint8_t byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

void Add(MD5_CTX& context, BytesView bytes) {
  MD5Update(&context, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string Md5Hex(BytesView bytes) {
  MD5_CTX context;
  MD5Init(&context);
  Add(context, bytes);
  return Hex(context);
}

std::optional<std::string> Md5HexOfFile(const std::string& path, std::string* error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  MD5_CTX context;
  MD5Init(&context);
  char buffer[64 * 1024];
  size_t got;
  while (file && (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) Add(context, BytesView(buffer, got));
  // fread gives 0 at the end of the file and on a failure alike; ferror tells them apart, so a
  // partly read file yields no digest.
  if (!file || std::ferror(file.get())) {
    if (error) *error = "Can't read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return Hex(context);
}

}  // namespace flickwell::inline platform
