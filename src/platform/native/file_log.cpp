#include "platform/native/file_log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

#include "platform/log.h"

namespace flickwell::inline platform {

namespace {
constexpr size_t kLogFileBytes = 4 * 1024 * 1024;
constexpr size_t kLogFilesKept = 3;
}  // namespace

bool InstallFileLog(const std::string& path, std::string* error) {
  std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> sink;
  try {
    sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kLogFileBytes, kLogFilesKept);
  } catch (const std::exception& failure) {
    if (error) *error = failure.what();
    return false;
  }
  auto logger = std::make_shared<spdlog::logger>("flickwell", sink);
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
  // Every line goes to the file as it is written, so that a crash loses none of those before it.
  logger->flush_on(spdlog::level::trace);
  Log::SetSink([logger](const LogLine& line) {
    std::string text = FormatLogLine(line);
    logger->log(line.level == LogLevel::Error     ? spdlog::level::err
                : line.level == LogLevel::Warning ? spdlog::level::warn
                                                  : spdlog::level::info,
                "{}", text);
  });
  return true;
}

}  // namespace flickwell::inline platform
