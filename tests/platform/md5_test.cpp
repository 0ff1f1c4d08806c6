/*
 * Compares MD5 digests with well-known test vectors, then checks that a file gives the same digest
 * as its bytes in memory and that a missing file gives no value and an error text.
 */
#include "platform/md5.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/files.h"

namespace flickwell {
namespace {

TEST(Md5, GivesTheKnownDigests) {
  const struct {
    Bytes bytes;
    const char* hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.bytes), c.hex) << c.bytes;
}

TEST(Md5, DigestsAFileAsItsBytes) {
  const std::string path = JoinPath(::testing::TempDir(), "md5_" + std::to_string(getpid()) + ".bin");
  // Longer than one read, with bytes that a text reading would change.
  Bytes bytes;
  // 7 shares no factor with 256, so every byte value turns up, zero and both line-end bytes
  // included.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 % 256);
  ASSERT_TRUE(WriteFile(path, bytes));
  EXPECT_EQ(Md5HexOfFile(path), Md5Hex(bytes));
  DeleteFile(path);

  // The file has just been deleted, so the same path now takes the failing branch.
  std::string error;
  EXPECT_EQ(Md5HexOfFile(path, &error), std::nullopt);
  EXPECT_EQ(error, "Can't read " + path + ": No such file or directory");
}

}  // namespace
}  // namespace flickwell
