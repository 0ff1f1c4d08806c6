/*
 * Runs SettingsStore against real files on disk: values are set, saved as JSON and read back by a
 * second store opened on the same path. The fixture gives each test an empty folder of its own.
 * Some tests write the file by hand first, or compare its whole text after a save, so the format
 * on disk is checked as well as the getters. Others capture the log, because a store that can't
 * use its file says so with a warning and still works.
 */
#include "platform/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>

#include "platform/files.h"
#include "platform/log.h"

namespace flickwell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests that run side by side out of each other's
    // folders.
    folder = JoinPath(::testing::TempDir(), std::string("settings_") + test->name() + "_" + std::to_string(getpid()));
    // There is usually nothing to delete here, so this also relies on DeleteFolder succeeding for
    // a folder that isn't there.
    ASSERT_TRUE(DeleteFolder(folder));
    ASSERT_TRUE(CreateFolders(folder));
    path = JoinPath(folder, "settings.json");
  }
  void TearDown() override { DeleteFolder(folder); }

  std::string folder;
  std::string path;
};

TEST_F(Settings, LastFromOneStartToTheNext) {
  {
    // The block ends this store before the file is looked at, so what is read below comes from
    // Save or from the store's end.
    SettingsStore settings(path);
    settings.SetString("SelectedCampaignPrefs", "Quorlings");
    settings.SetInt("LastUserNum", 3);
    settings.SetString("SavedRegFillData", R"({"name":"Сара"})");
    settings.SetInt("LastUserNum", 4);  // keeps its place
    ASSERT_TRUE(settings.Save());
    // A set changes only the store in memory. Neither it nor the store's destructor may write the
    // file; the text below and the last HasKey check that.
    settings.SetInt("CanPlayBG", 1);  // never saved
  }
  // The whole text is compared to pin the layout: keys in the order they were first set, two
  // spaces of indent, quotes escaped, Cyrillic left as it is and no line break at the end.
  EXPECT_EQ(ReadFile(path),
            "{\n"
            "  \"SelectedCampaignPrefs\": \"Quorlings\",\n"
            "  \"LastUserNum\": 4,\n"
            "  \"SavedRegFillData\": \"{\\\"name\\\":\\\"Сара\\\"}\"\n"
            "}");
  SettingsStore settings(path);
  EXPECT_EQ(settings.GetString("SelectedCampaignPrefs"), "Quorlings");
  EXPECT_EQ(settings.GetInt("LastUserNum"), 4);
  EXPECT_EQ(settings.GetString("SavedRegFillData"), R"({"name":"Сара"})");
  EXPECT_FALSE(settings.HasKey("CanPlayBG"));

  settings.DeleteKey("SelectedCampaignPrefs");
  // Deleting a key that isn't there must do nothing, and the save after it must still succeed.
  settings.DeleteKey("NeverThere");
  ASSERT_TRUE(settings.Save());
  // A fresh store reads the disk, so this shows that the deletion was saved and not only done in
  // memory.
  EXPECT_FALSE(SettingsStore(path).HasKey("SelectedCampaignPrefs"));
  EXPECT_EQ(SettingsStore(path).GetInt("LastUserNum"), 4);
}

TEST_F(Settings, KeepTextsAndNumbersApart) {
  SettingsStore settings(path);
  settings.SetInt("LastUserNum", 7);
  settings.SetString("DownloadStatus", "12");
  EXPECT_TRUE(settings.HasKey("LastUserNum"));
  // A number is not turned into text: the key exists, yet GetString answers with the fallback,
  // which is empty unless given.
  EXPECT_EQ(settings.GetString("LastUserNum"), "");
  EXPECT_EQ(settings.GetString("LastUserNum", "none"), "none");
  // Nor is the text "12" parsed into a number; the fallback of GetInt is 0 unless given.
  EXPECT_EQ(settings.GetInt("DownloadStatus"), 0);
  EXPECT_EQ(settings.GetInt("DownloadStatus", -1), -1);
  EXPECT_EQ(settings.GetInt("Absent"), 0);
  EXPECT_EQ(settings.GetString("Absent"), "");
  EXPECT_EQ(settings.GetInt("Absent", 5), 5);

  // A key holds one value, so setting a text replaces the number and its kind, and GetInt falls
  // back from here on.
  settings.SetString("LastUserNum", "now a text");
  EXPECT_EQ(settings.GetInt("LastUserNum", -1), -1);
  EXPECT_EQ(settings.GetString("LastUserNum"), "now a text");
  // The lowest int has no positive counterpart in an int, so a number written or read by way of
  // its absolute value would not survive the round trip.
  settings.SetInt("Lowest", std::numeric_limits<int>::min());
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(SettingsStore(path).GetInt("Lowest"), std::numeric_limits<int>::min());
  EXPECT_EQ(SettingsStore(path).GetString("LastUserNum"), "now a text");
}

TEST_F(Settings, KeepValuesOfOtherKindsThatTheyCantRead) {
  // 3000000000 is above 2147483647, the largest int, so GetInt must give the fallback for it and
  // not a wrapped number.
  ASSERT_TRUE(WriteFile(path, R"({"volume": 0.5, "muted": true, "big": 3000000000, "list": [1], "name": "a"})"));
  SettingsStore settings(path);
  EXPECT_TRUE(settings.HasKey("volume"));
  EXPECT_EQ(settings.GetInt("volume", -1), -1);
  EXPECT_EQ(settings.GetInt("muted", -1), -1);
  EXPECT_EQ(settings.GetInt("big", -1), -1);
  EXPECT_EQ(settings.GetString("list", "x"), "x");
  settings.SetString("name", "b");
  ASSERT_TRUE(settings.Save());
  // Saving must not lose what the getters can't read. The list is only laid out anew, and the
  // changed name keeps its place at the end.
  EXPECT_EQ(ReadFile(path),
            "{\n  \"volume\": 0.5,\n  \"muted\": true,\n  \"big\": 3000000000,\n  \"list\": [\n    1\n  ],\n"
            "  \"name\": \"b\"\n}");
}

TEST_F(Settings, SetABrokenFileAsideAndStartEmpty) {
  // Some of these are cut short, some are valid JSON without an object at the top, and the last is
  // an object with more text after it. A reader that stopped at the closing brace would accept
  // that one and find "a".
  for (const std::string broken : {"", "{", "[1, 2]", "\"text\"", "null", "{\"a\": 1} trailing"}) {
    ASSERT_TRUE(WriteFile(path, broken));
    // The capture must exist before the store, whose constructor reads the file and writes the
    // warning.
    LogCapture log;
    LogChannel device("device-1");
    SettingsStore settings(path);
    EXPECT_FALSE(settings.HasKey("a")) << broken;
    ASSERT_THAT(log.Messages(LogLevel::Warning, "device-1"), SizeIs(1)) << broken;
    EXPECT_THAT(log.Messages(LogLevel::Warning, "device-1")[0], HasSubstr(path + ".bad"));
    // The .bad file of the pass before is still there, so setting a file aside must replace an
    // older one.
    EXPECT_EQ(ReadFile(path + ".bad"), broken) << "the bad file must be kept as it was";
    EXPECT_FALSE(FileExists(path));

    settings.SetInt("LastUserNum", 1);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(SettingsStore(path).GetInt("LastUserNum"), 1);
    ASSERT_TRUE(DeleteFile(path));
  }
}

TEST_F(Settings, SetAsideWhatCantBeReadAtAll) {
  // This makes a folder at the very path of the settings file, which can't be read as a file
  // whatever rights the test runs with.
  ASSERT_TRUE(CreateFolders(path + "/inside"));
  LogCapture log;
  SettingsStore settings(path);
  EXPECT_THAT(log.Messages(LogLevel::Warning), SizeIs(1));
  // The folder is moved whole, with what is in it, which leaves the path free for the save below.
  EXPECT_TRUE(FolderExists(path + ".bad/inside"));
  settings.SetString("SelectedLanguagePrefs", "ar");
  EXPECT_TRUE(settings.Save());
}

TEST_F(Settings, StartQuietlyWithoutAFileAndReportAFailedSave) {
  LogCapture log;
  SettingsStore first(path);
  // A missing file is the normal first start and must not be logged.
  EXPECT_THAT(log.Lines(), IsEmpty());
  EXPECT_FALSE(first.HasKey("SelectedCampaignPrefs"));

  // The folder "gone" is never made. Opening a store there is as quiet as above, and only Save
  // fails, as it doesn't create folders.
  SettingsStore lost(JoinPath(folder, "gone/settings.json"));
  lost.SetInt("LastUserNum", 1);
  std::string error;
  EXPECT_FALSE(lost.Save(&error));
  EXPECT_THAT(error, HasSubstr("gone/settings.json"));
  // Exactly one warning in the whole test, and it carries the same text that the caller got.
  EXPECT_THAT(log.Messages(LogLevel::Warning), ElementsAre(HasSubstr(error)));
}

}  // namespace
}  // namespace flickwell
