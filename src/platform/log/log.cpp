/*
 * Delivers each log line, stamped with the writing thread's channel, to one process-wide sink or
 * else to the standard error stream. LogChannel swaps the thread's channel and LogCapture swaps
 * the sink; both put the old value back when they end, so nested ones must end in reverse order.
 */
#include "platform/log.h"

#include <cstdio>

namespace flickwell::inline platform {
namespace {

LogSink& CurrentSink() {
  static LogSink sink;
  return sink;
}

thread_local std::string currentChannel;
// A sink that logs would otherwise call itself without end.
thread_local bool delivering = false;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogLine line{level, currentChannel, std::string(message)};
  const LogSink& sink = CurrentSink();
  // A line that the sink itself logs comes here with `delivering` set and goes to the error stream
  // instead.
  if (!sink || delivering) {
    std::fprintf(stderr, "%s\n", FormatLogLine(line).c_str());
    return;
  }
  delivering = true;
  try {
    sink(line);
  } catch (...) {
    // A failing sink must not take the frame down with it; the line still reaches someone.
    std::fprintf(stderr, "%s\n", FormatLogLine(line).c_str());
  }
  // Reached after a throwing sink too; left set, the flag would keep this thread's later lines
  // from the sink.
  delivering = false;
}

LogSink Log::SetSink(LogSink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

const std::string& Log::Channel() { return currentChannel; }

LogChannel::LogChannel(std::string name) : outer(std::exchange(currentChannel, std::move(name))) {}

LogChannel::~LogChannel() { currentChannel = std::move(outer); }

std::string FormatLogLine(const LogLine& line) {
  std::string text = LevelName(line.level);
  if (!line.channel.empty()) text += " [" + line.channel + "]";
  return text + " " + line.message;
}

// `lines` is declared before `outer`, so it exists before the sink can write to it.
LogCapture::LogCapture() : outer(Log::SetSink([this](const LogLine& line) { lines.push_back(line); })) {}

LogCapture::~LogCapture() { Log::SetSink(std::move(outer)); }

std::vector<std::string> LogCapture::Messages(LogLevel level, std::string_view channel) const {
  std::vector<std::string> messages;
  for (const LogLine& line : lines) {
    // An empty channel matches just the lines written outside a channel, not those of every
    // channel.
    if (line.level == level && line.channel == channel) messages.push_back(line.message);
  }
  return messages;
}

}  // namespace flickwell::inline platform
