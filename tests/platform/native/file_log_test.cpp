#include "platform/native/file_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log.h"

namespace flickwell {
namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A crash loses nothing that was logged before it: each line, of every level, is in the file as soon
// as it is written, not when a block of them has filled.
TEST(FileLog, EachLineReachesTheFileWhenItIsWritten) {
  const auto folder = std::filesystem::temp_directory_path() / ("file_log_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto path = folder / "flickwell.log";
  LogSink outer = Log::SetSink(LogSink{});
  std::string error;
  ASSERT_TRUE(InstallFileLog(path.string(), &error)) << error;
  Log::Info("the striker is shot with power {}", 42);
  const std::string afterInfo = Read(path);
  Log::Warning("a warning");
  Log::Info("the last line before the crash");
  const std::string afterLast = Read(path);
  Log::SetSink(std::move(outer));
  std::filesystem::remove_all(folder);
  EXPECT_NE(afterInfo.find("the striker is shot with power 42"), std::string::npos) << afterInfo;
  EXPECT_NE(afterLast.find("a warning"), std::string::npos) << afterLast;
  EXPECT_NE(afterLast.find("the last line before the crash"), std::string::npos) << afterLast;
}

}  // namespace
}  // namespace flickwell
