/*
 * Checks how the manager turns the content root into the paths of its files and folders, and how
 * campaign and language names are joined onto such a folder. The first test works on a device: it
 * stores a names file, builds the paths, then changes the stored campaign and builds them again to
 * see the id follow. The second calls the joining function directly with a table of names and
 * expects no value where a name can't stand as one folder.
 */
#include <gtest/gtest.h>

#include "content/content_paths.h"
#include "content/content_test_fixture.h"

namespace flickwell::content {
namespace {

class ContentRoot : public ContentTest {};

TEST_F(ContentRoot, BuildsEveryPathUnderTheContentRootAndLooksTheCampaignUp) {
  // No document is given to the parser in this test, so the id 3 further down can come only from
  // this file.
  PutContent("CampaingsNamesAndIds.json", R"({"Lumbrook":3})");
  On([&] {
    auto& parser = device->CreateNode("UpdateDataParser").Add<UpdateDataParser>();
    auto& paths = device->CreateNode("UpdateAPIManager").Add<UpdateAPIManager>();
    // Eleven differs from both results looked up below, 3 and -1, so an id that is still 11 shows
    // that nothing was assigned.
    paths.campaignID = 11;
    paths.SetAllFilesPath();
    EXPECT_EQ(paths.campaignID, 11) << "no stored campaign: the id stays";

    const std::string root = Root();
    EXPECT_EQ(paths.campaingsFileFolderPath, root);
    const struct {
      const std::string& path;
      std::string name;
    } cases[] = {{paths.allApiFilePath, "api_json"},
                 {paths.campaignNamesFilePath, "CampaingsNamesAndIds.json"},
                 {paths.uiTextJsonFilePath, "UIText"},
                 {paths.textTipsPath, "TextTips"},
                 {paths.quizJsonFilePath, "Questions"},
                 {paths.questionImagesPath, "QuestionsImgs"},
                 {paths.questionVideosPath, "QuestionsVideos"},
                 {paths.characterImagesPath, "CharactersImgs"},
                 {paths.campaignsCommonMediaFolderPath, "CampaignsCommonMedia"},
                 {paths.videoTipsPath, "VideoTips"}};
    for (const auto& c : cases) EXPECT_EQ(c.path, root + "/" + c.name);
    // Writers make the folders they write into; the paths make only the root.
    EXPECT_EQ(ListFolder(root).value().size(), 1u);

    Prefs::SetString(content::kSelectedCampaignPref, "Lumbrook");
    paths.SetAllFilesPath();
    EXPECT_EQ(paths.campaignID, 3);
    // A stored name that isn't found replaces the 3 with -1, whereas no stored name leaves the id
    // alone.
    Prefs::SetString(content::kSelectedCampaignPref, "Elsewhere");
    paths.SetAllFilesPath();
    EXPECT_EQ(paths.campaignID, -1) << "a name the names file lacks";
    (void)parser;
  });
}

TEST(ContentPaths, JoinCampaignAndLanguageAsOneFolderNameEach) {
  const struct {
    std::string_view folder, campaign;
    // No value leaves the language folder out of the path; an empty language is a bad folder name
    // and gives no path.
    std::optional<std::string_view> language;
    std::string_view file;
    std::optional<std::string> path;
  } cases[] = {
      {"root/Questions", "Lumbrook", "en", "Question.json", "root/Questions/Lumbrook/en/Question.json"},
      {"root/CharactersImgs", "Lumbrook", std::nullopt, "2.png", "root/CharactersImgs/Lumbrook/2.png"},
      {"root/CharactersImgs", "Lumbrook", std::nullopt, "", "root/CharactersImgs/Lumbrook"},
      {"root/Questions", "Ünïcode Camp", "ar", "Question.json", "root/Questions/Ünïcode Camp/ar/Question.json"},
      // Names from outside that are no single folder name give no place at all.
      {"root/Questions", "Lumb/rook", "en", "Question.json", std::nullopt},
      {"root/Questions", "..", "en", "Question.json", std::nullopt},
      {"root/Questions", "Lumbrook", "..", "Question.json", std::nullopt},
      {"root/Questions", "Lumbrook", "e\\n", "Question.json", std::nullopt},
      {"root/Questions", "", "en", "Question.json", std::nullopt},
      {"root/Questions", "Lumbrook", "", "Question.json", std::nullopt},
      {"root/Questions", "Lumb\nrook", "en", "Question.json", std::nullopt},
      // Before the paths are built there is no folder to be under.
      {"", "Lumbrook", "en", "Question.json", std::nullopt},
  };
  // Optionals are compared, so an empty string returned for a refused name would fail its row.
  for (const auto& c : cases)
    EXPECT_EQ(CampaignContentPath(c.folder, c.campaign, c.language, c.file), c.path) << c.campaign << " " << c.folder;
}

}  // namespace
}  // namespace flickwell::content
