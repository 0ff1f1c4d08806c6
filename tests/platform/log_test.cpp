/*
 * Runs the log against sinks that keep its lines, and checks channels, formatting and the exchange
 * of sinks. A LogCapture collects what is logged while it lives, and a LogChannel files lines
 * under a device for its own scope. The sink is shared state behind static calls, so a test that
 * sets one by hand has to put the previous one back.
 */
#include "platform/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace flickwell {
namespace {

using ::testing::ElementsAre;

TEST(Log, KeepsTheLinesOfEachDeviceApart) {
  LogCapture capture;
  Log::Info("before any device");
  {
    LogChannel first("device-1");
    Log::Warning("settings were broken");
    {
      LogChannel second("device-2");
      Log::Warning("{} of {} files", 3, 4);
    }
    // The inner channel has ended by now, so this line has to land under device-1 again.
    Log::Error("back on the first");
  }
  Log::Info("after");

  EXPECT_THAT(capture.Messages(LogLevel::Info), ElementsAre("before any device", "after"));
  EXPECT_THAT(capture.Messages(LogLevel::Warning, "device-1"), ElementsAre("settings were broken"));
  EXPECT_THAT(capture.Messages(LogLevel::Warning, "device-2"), ElementsAre("3 of 4 files"));
  EXPECT_THAT(capture.Messages(LogLevel::Error, "device-1"), ElementsAre("back on the first"));
  EXPECT_EQ(Log::Channel(), "");
}

TEST(Log, WritesOutsideTextAsItIs) {
  LogCapture capture;
  // The braces and {0} would be read as placeholders if the reply itself were taken as a format.
  const std::string reply = R"({"status": "SUCCESS {0}"})";
  Log::Info(reply);
  Log::Info("1Status: {}", reply);
  EXPECT_THAT(capture.Messages(LogLevel::Info), ElementsAre(reply, "1Status: " + reply));
}

TEST(Log, CapturesNestAndPutTheOuterSinkBack) {
  LogCapture outer;
  {
    LogCapture inner;
    Log::Info("inner");
    EXPECT_THAT(inner.Messages(LogLevel::Info), ElementsAre("inner"));
  }
  Log::Info("outer");
  EXPECT_THAT(outer.Messages(LogLevel::Info), ElementsAre("outer"));
}

TEST(Log, SurvivesASinkThatLogsOrThrows) {
  int calls = 0;
  LogSink previous = Log::SetSink([&](const LogLine& line) {
    ++calls;
    Log::Error("the sink itself: " + line.message);  // goes to the standard error stream, not back here
    throw std::runtime_error("disk full");
  });
  Log::Info("one");
  Log::Info("two");
  // The sink refers to the local calls, so it must be gone before this scope ends.
  Log::SetSink(std::move(previous));
  EXPECT_EQ(calls, 2);
}

TEST(Log, FormatsALineForTextFiles) {
  EXPECT_EQ(FormatLogLine({LogLevel::Warning, "device-2", "broken"}), "warning [device-2] broken");
  EXPECT_EQ(FormatLogLine({LogLevel::Info, "", "Loading Path : /data"}), "info Loading Path : /data");
}

}  // namespace
}  // namespace flickwell
