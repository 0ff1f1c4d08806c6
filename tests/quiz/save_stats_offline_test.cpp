/*
 * Sends messages to the offline store of a single quiz device and checks both ways: what lands in
 * the numbered files, and what the store publishes again as ADD_NEW_USER. The second half works on
 * the files the first half left, so the order of steps matters.
 */
#include "quiz/save_stats_offline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quiz/quiz_fixture.h"

namespace flickwell::quiz {
namespace {

using shell::MSG_ID;
using ::testing::ElementsAre;
using testing::QuizDevice;

TEST(PendingRecords, KeepTheRecordPassedInAndComeBackOneASecond) {
  QuizDevice phone("phone");
  SaveStatsOffline* store = phone.device.FindComponent<SaveStatsOffline>();
  ASSERT_NE(store, nullptr);
  const std::string folder = JoinPath(phone.folder, "PendingUserData");
  auto file = [&](int number) { return JoinPath(folder, "PendingUserDataFile_" + std::to_string(number) + ".txt"); };

  phone.device.Run([&] {
    // A name unlike the published one, so that reading Ана back proves the message's own record
    // was stored.
    phone.quiz->userInGameDetails.username = u"the local player";
    shell::MessageBus::Publish(shell::RXMsg::Create(MSG_ID::SAVE_STATS_OFFLINE, User::Registered(u"Ана", u"", 9)));
    shell::MessageBus::Publish(shell::RXMsg::Create(MSG_ID::SAVE_STATS_OFFLINE, Text(u"not a record")));
  });
  User kept;
  ASSERT_TRUE(ReadJson(ReadFile(file(1)).value_or(""), kept));
  EXPECT_EQ(kept.username, u"Ана");
  // ReadFile gives an optional, so this holds only if file 2 exists and is empty; a missing file
  // fails.
  EXPECT_EQ(ReadFile(file(2)), "");  // the number is used up all the same
  phone.device.Run([&] { EXPECT_EQ(Prefs::GetInt("LastUserNum"), 2); });

  WriteFile(file(3), "{ broken");
  WriteFile(JoinPath(folder, "PendingUserDataFile_x.txt"), "{}");
  phone.device.Run([&] { store->CheckForPendingUserFiles(); });
  // At one file a second this covers the three numbered files, with half a second over.
  phone.Run(3.5);
  std::vector<Text> replayed;
  for (const shell::RXMsg& message : phone.recorder->messages)
    if (message.msgID == MSG_ID::ADD_NEW_USER) replayed.push_back(message.Data<User>()->username.value_or(u"?"));
  EXPECT_THAT(replayed, ElementsAre(u"Ана"));
  EXPECT_FALSE(FileExists(file(1)));
  EXPECT_FALSE(FileExists(file(2)));
  // What can't be read as a record stays for a person to look at; a name without a number is no pending file.
  EXPECT_TRUE(FileExists(file(3)));
  EXPECT_TRUE(FileExists(JoinPath(folder, "PendingUserDataFile_x.txt")));
}

}  // namespace
}  // namespace flickwell::quiz
