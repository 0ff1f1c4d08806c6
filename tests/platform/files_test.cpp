/*
 * Checks the file helpers against the real file system, inside a folder that the fixture makes for
 * each test and deletes afterwards. Reads and listings give an optional and the other calls a
 * bool, and a failure can also fill in an error text that names the path. Many tests end by
 * listing or looking up what is left, because a call that fails must not leave anything behind or
 * take anything away. The PathComponent tests work on strings alone and need no folder.
 */
#include "platform/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace flickwell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A fresh folder per test, removed afterwards.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests and parallel runs apart. The delete that
    // follows clears what an interrupted run with the same id may have left.
    folder = JoinPath(::testing::TempDir(), std::string("files_") + test->name() + "_" + std::to_string(getpid()));
    ASSERT_TRUE(DeleteFolder(folder));
    ASSERT_TRUE(CreateFolders(folder));
  }
  void TearDown() override { DeleteFolder(folder); }

  std::string In(std::string_view name) const { return JoinPath(folder, name); }

  std::vector<std::string> Names(const std::string& path) const {
    std::vector<std::string> names;
    // Kept in a variable, so that the list outlives the loop over it. If the folder can't be
    // listed, value() throws and the test fails.
    const auto entries = ListFolder(path);
    for (const FolderEntry& entry : entries.value()) names.push_back(entry.name);
    return names;
  }

  std::string folder;
};

TEST_F(Files, ReadsBackWhatItWroteAndLeavesNothingBeside) {
  // The length is given because the literal holds a zero byte; without it only "PNG" would be
  // taken.
  const Bytes bytes("PNG\0\xFF\x01", 6);
  ASSERT_TRUE(WriteFile(In("picture.png"), bytes));
  EXPECT_EQ(ReadFile(In("picture.png")), bytes);

  ASSERT_TRUE(WriteTextFile(In("en.txt"), u"Условия\n"));
  EXPECT_EQ(ReadFile(In("en.txt")), "Условия\n");  // UTF-8 without a byte-order mark
  // Shorter than what was there, so a tail of the old contents would show.
  ASSERT_TRUE(WriteTextFile(In("en.txt"), u"short"));
  EXPECT_EQ(ReadTextFile(In("en.txt")), u"short");

  // The byte-order mark EF BB BF is dropped, D8 B9 decodes to U+0639, and the stray FF becomes
  // U+FFFD instead of failing the read.
  ASSERT_TRUE(WriteFile(In("ar.txt"), "\xEF\xBB\xBF\xD8\xB9\xFF"));
  EXPECT_EQ(ReadTextFile(In("ar.txt")), u"\u0639\uFFFD");

  // An empty file reads as an empty value, which is not the nullopt of a failed read.
  ASSERT_TRUE(WriteFile(In("empty"), ""));
  EXPECT_EQ(ReadFile(In("empty")), "");
  EXPECT_THAT(Names(folder), ElementsAre("ar.txt", "empty", "en.txt", "picture.png"));
}

TEST_F(Files, ExplainsWhatFailed) {
  std::string error;
  EXPECT_EQ(ReadFile(In("missing.json"), &error), std::nullopt);
  EXPECT_EQ(error, "Can't open " + In("missing.json") + ": No such file or directory");

  ASSERT_TRUE(CreateFolders(In("Questions")));
  EXPECT_EQ(ReadFile(In("Questions"), &error), std::nullopt);
  EXPECT_THAT(error, HasSubstr(In("Questions")));

  // WriteFile doesn't create missing parent folders.
  EXPECT_FALSE(WriteFile(In("no/such/folder.json"), "{}", &error));
  EXPECT_THAT(error, HasSubstr("no/such/folder.json"));
  EXPECT_FALSE(WriteFile(In("Questions"), "{}", &error));
  EXPECT_THAT(error, HasSubstr("folder"));
  EXPECT_FALSE(DeleteFile(In("Questions"), &error));
  EXPECT_TRUE(FolderExists(In("Questions")));

  // A plain file where a folder is expected: it can't be created over, gone through, listed, or
  // deleted as a folder, and it must still be there at the end.
  ASSERT_TRUE(WriteFile(In("api_json"), "{}"));
  EXPECT_FALSE(CreateFolders(In("api_json"), &error));
  EXPECT_FALSE(CreateFolders(In("api_json/UIText"), &error));
  EXPECT_FALSE(DeleteFolder(In("api_json"), &error));
  EXPECT_EQ(ListFolder(In("api_json"), &error), std::nullopt);
  EXPECT_THAT(error, HasSubstr("api_json"));
  EXPECT_TRUE(FileExists(In("api_json")));
  EXPECT_THAT(Names(folder), ElementsAre("Questions", "api_json"));
}

TEST_F(Files, AFailedWriteKeepsTheOldContents) {
  ASSERT_TRUE(WriteFile(In("settings.json"), "old"));
  // Stands where the new contents would be written first.
  ASSERT_TRUE(CreateFolders(In("settings.json.partial")));
  std::string error;
  // The write fails before the old file is touched, so readers find either the old contents or the
  // new.
  EXPECT_FALSE(WriteFile(In("settings.json"), "new", &error));
  EXPECT_THAT(error, HasSubstr("settings.json"));
  EXPECT_EQ(ReadFile(In("settings.json")), "old");
}

TEST_F(Files, CreatesListsAndDeletesFolderTrees) {
  const std::string root = In("FlickwellUpdateData");
  ASSERT_TRUE(CreateFolders(root + "/UIText/Quorlings/en"));
  ASSERT_TRUE(CreateFolders(root + "/UIText/Quorlings/en"));  // again: already there
  ASSERT_TRUE(WriteFile(root + "/api_json", "{}"));
  ASSERT_TRUE(WriteFile(root + "/UIText/Quorlings/en/UIText.json", "{}"));
  ASSERT_TRUE(CreateFolders(root + "/CharactersImgs"));

  // The listing covers direct children only and is sorted by byte value, which puts capitals
  // first: "UIText" comes before "api_json".
  const auto entries = ListFolder(root).value();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "CharactersImgs");
  EXPECT_TRUE(entries[0].isFolder);
  EXPECT_EQ(entries[1].name, "UIText");
  EXPECT_EQ(entries[2].name, "api_json");
  EXPECT_FALSE(entries[2].isFolder);

  ASSERT_TRUE(DeleteFolder(root + "/UIText"));
  EXPECT_FALSE(FolderExists(root + "/UIText"));
  EXPECT_THAT(Names(root), ElementsAre("CharactersImgs", "api_json"));
  EXPECT_TRUE(DeleteFolder(root + "/UIText"));  // already gone

  ASSERT_TRUE(DeleteFile(root + "/api_json"));
  EXPECT_FALSE(FileExists(root + "/api_json"));
  // Deleting what is already gone counts as success, for files as for folders.
  EXPECT_TRUE(DeleteFile(root + "/api_json"));
}

TEST_F(Files, MakesAReadOnlyFileWritable) {
  const std::string path = In("adimg0.png");
  ASSERT_TRUE(WriteFile(path, "old"));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_TRUE(ClearReadOnly(path));
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The mode bit is checked rather than a trial write, which would succeed for root even on a
  // read-only file.
  EXPECT_TRUE(status.st_mode & S_IWUSR);

  std::string error;
  EXPECT_FALSE(ClearReadOnly(In("missing.png"), &error));
  EXPECT_THAT(error, HasSubstr("missing.png"));
}

// A name passes or fails as it stands; nothing is repaired. Names of nothing but dots and blanks
// are refused, though "v1.2" and blanks at the ends pass. So are separators of either kind,
// control characters (C2 85 is U+0085) and broken UTF-8. 255 letters pass, 256 don't.
TEST(PathComponent, RefusesNamesThatLeaveTheFolderOrThatFileSystemsRefuse) {
  const struct {
    std::string name;
    bool safe;
  } cases[] = {
      {"Quorlings", true},
      {"ar", true},
      {"Кампания 2", true},
      {" leading and trailing ", true},
      {"v1.2", true},
      {std::string(255, 'a'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"...", false},
      {" ", false},
      {". .", false},
      {"a/b", false},
      {"/", false},
      {"a\\b", false},
      {std::string("a\0b", 3), false},
      {"tab\there", false},
      {"line\n", false},
      {"del\x7F", false},
      {"c1\xC2\x85", false},
      {"broken\xFF", false},
      {"cut\xD0", false},
      {std::string(256, 'a'), false},
  };
  // The quotes make blanks and empty names visible in a failure message.
  for (const auto& c : cases) EXPECT_EQ(IsSafePathComponent(c.name), c.safe) << '"' << c.name << '"';
}

// A slash already at the end of the folder isn't doubled, and an empty folder adds none, which
// would turn the name into an absolute path.
TEST(PathComponent, JoinsWithOneSlash) {
  EXPECT_EQ(JoinPath("data", "settings.json"), "data/settings.json");
  EXPECT_EQ(JoinPath("Ads/Quorlings/en/", "adimg0.png"), "Ads/Quorlings/en/adimg0.png");
  EXPECT_EQ(JoinPath("", "api_json"), "api_json");
}

}  // namespace
}  // namespace flickwell
