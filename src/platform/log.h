#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flickwell::inline platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string channel;  // the device that wrote it; empty outside a device
  std::string message;
};

// Where the lines go. Without one they go to the standard error stream.
using LogSink = std::function<void(const LogLine&)>;

// The game's log. Plain messages are written as they are; a format string takes fmt's "{}" fields.
class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  template <class... Args>
  static void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view message);

  // The back end sets the sink once, before any other thread runs. Gives back the one it replaces.
  static LogSink SetSink(LogSink sink);

  static const std::string& Channel();
};

// Names the channel of every line this thread writes while it lives: a device names itself so while it is
// stepped, and a test can tell the lines of two devices apart. Scopes nest.
class LogChannel {
 public:
  explicit LogChannel(std::string name);
  ~LogChannel();
  LogChannel(const LogChannel&) = delete;
  LogChannel& operator=(const LogChannel&) = delete;

 private:
  std::string outer;
};

// "warning [device-2] The settings file was broken", the form of a line in a text file or a console.
std::string FormatLogLine(const LogLine& line);

// Keeps the lines written while it lives, in place of the sink that was there, which it puts back.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines; }
  // The messages of one channel at one level, in order.
  std::vector<std::string> Messages(LogLevel level, std::string_view channel = {}) const;

 private:
  std::vector<LogLine> lines;
  LogSink outer;
};

}  // namespace flickwell::inline platform
