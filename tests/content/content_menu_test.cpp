/*
 * Checks the campaign and language menus and the functions that derive stored files from a
 * campaign. The menu tests put a document straight into the parser, so no download is needed, and
 * count how often a pick reaches the manager. The other tests call the functions on campaigns
 * built in memory: choosing which campaigns to keep, building question banks with their media
 * list, and filling the interface text table, which is carried from one language to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/content_drop_down.h"
#include "content/content_paths.h"
#include "content/content_test_fixture.h"
#include "content/derived_files.h"

namespace flickwell::content {
namespace {

using ::testing::ElementsAre;

// The menu's drop-downs on a start scene with a document in memory.
class Menu : public ContentTest {
 protected:
  void Start(CampaignsUpdateData document) {
    // The document is captured by value, because the scene is built later than this call.
    device->RegisterScene("Start", [this, document](Device& d) {
      auto& manager = d.CreateNode("UpdateAPIManager").Add<UpdateAPIManager>();
      manager.campaignDropDown = d.CreateNode("Campaigns").Add<ContentDropDown>().Self<ContentDropDown>();
      manager.languageDropDown = d.CreateNode("Languages").Add<ContentDropDown>().Self<ContentDropDown>();
      manager.campaignDropDown->onValueChanged.Add([this](int) {
        // Counts handler runs and not changes of the list, so filling a list must leave it at 0.
        picks += 1;
        UpdateAPIManager::Instance->CampaignSelectionChange();
      });
      manager.languageDropDown->onValueChanged.Add([this](int) {
        picks += 1;
        UpdateAPIManager::Instance->LanguageSelectionChange();
      });
      d.CreateNode("UpdateDataParser").Add<UpdateDataParser>().campaignsUpdateData = document;
    });
    Run(0.1);
  }
  std::vector<std::string> Options(bool languages) {
    std::vector<std::string> options;
    On([&] {
      auto& manager = *UpdateAPIManager::Instance;
      options = (languages ? manager.languageDropDown : manager.campaignDropDown)->Options();
    });
    return options;
  }
  int picks = 0;
};

CampaignData TwoLanguages(std::string name, int id) {
  CampaignData campaign = SmallCampaign(std::move(name), id, "en");
  campaign.translations.push_back({"ro", u"Mic", {}, {}, {}, {}, {}, {}, {}, {}});
  campaign.questions[0].translations.push_back({"ro", u"Ce animal doarme în picioare?", "", ""});
  return campaign;
}

TEST_F(Menu, FillingTheListsRunsNoHandlerAndPickingOneRunsItOnce) {
  CampaignData lacking = TwoLanguages("Second", 2);
  QuestionsUpdateData english = lacking.questions[0];
  // The last translation is the "ro" that TwoLanguages added.
  english.translations.pop_back();  // this question has no "ro"
  lacking.questions.push_back(english);
  Start(CampaignsUpdateData{{TwoLanguages("First", 1), lacking}});
  int changed = 0;
  On([&] {
    UpdateAPIManager::onCampaignChanged.Subscribe(*UpdateAPIManager::Instance, [&](std::string) { changed += 1; });
    UpdateAPIManager::Instance->FillDropDownValues();
    // The second call finds the lists already filled and a campaign already selected, and must be
    // just as silent.
    UpdateAPIManager::Instance->FillDropDownValues();
  });
  EXPECT_EQ(picks, 0);
  EXPECT_EQ(changed, 0);
  EXPECT_THAT(Options(false), ElementsAre("First", "Second"));
  EXPECT_THAT(Options(true), ElementsAre("en", "ro"));
  EXPECT_EQ(Pref(content::kSelectedCampaignPref), "First");

  // The player picks the second campaign: only its languages with every question are offered.
  On([] { UpdateAPIManager::Instance->campaignDropDown->Pick(1); });
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Pref(content::kSelectedCampaignPref), "Second");
  EXPECT_EQ(Pref("SelectedLanguagePrefs"), "en");
  EXPECT_THAT(Options(true), ElementsAre("en"));
  On([&] {
    // The campaign's id, not its place in the list, which is 1.
    EXPECT_EQ(UpdateAPIManager::Instance->campaignID, 2);
    EXPECT_TRUE(UpdateAPIManager::Instance->needToShowContentUpdMsg);
    UpdateAPIManager::Instance->campaignDropDown->Pick(1);  // the same again: no change
  });
  EXPECT_EQ(picks, 1);
}

TEST(DerivedFiles, QuestionBanksStandByCharacterCodeWithTheirAnswersAndMedia) {
  CampaignData campaign = SmallCampaign("Zoo", 1);
  // The codes run against the list order, and Birds is matched by name: the 9 below is the
  // category's own id.
  campaign.characters = {{u"Birds", "3", "", {{"en", u"Birds", {}}}}, {u"Animals", "1", "", {{"en", u"Animals", {}}}}};
  QuestionsUpdateData bird = campaign.questions[0];
  bird.id = 2;
  bird.category = CategoryAPI{9, u"Birds", {{"en", u"Birds"}}};
  bird.translations[0].image = "http://x/owl.png";
  // Three sources of an answer's text: no translation, a proper one and an empty one. Two answers
  // are marked right, at 0 and 2.
  bird.answers = {{u"Yes", true, {}}, {u"No", false, {{"en", u"Nope"}}}, {u"Maybe", true, {{"en", u""}}}};
  QuestionsUpdateData loose = campaign.questions[0];
  loose.id = 3;
  // Without a category no character can match, so this question sorts as -1, ahead of the real
  // codes.
  loose.category.reset();
  campaign.questions = {bird, campaign.questions[0], loose};

  std::vector<QuestionMedium> media;
  quiz::Quiz bank = QuestionBankFor(campaign, 0, 0, {"/p", "/v"}, &media);
  std::vector<int> ids;
  for (const auto& question : bank.questionList) ids.push_back(question.id);
  EXPECT_THAT(ids, ElementsAre(3, 40, 2));  // no character (-1), then codes 1 and 3
  const quiz::Question& owl = bank.questionList[2];
  EXPECT_EQ(owl.catgryCode, "3");
  EXPECT_EQ(owl.rightAnswer, 2);  // the last answer marked right
  EXPECT_EQ(owl.answers[1].answer, u"Nope");
  EXPECT_EQ(owl.answers[2].answer, u"Maybe");  // an empty translation gives the answer's own text
  // The file is number 0 although the question stands last in the bank, so sorting doesn't change
  // the names of media.
  EXPECT_EQ(owl.spritePath, "/p/Zoo/en/0.png");
  // Only the question with a picture link adds an entry.
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0].link, "http://x/owl.png");

  // A question's own language that can't be a folder name gets no media.
  campaign.questions[0].translations[0].language = "..";
  campaign.translations[0].language = "..";
  // Still holds the owl's picture from the first call; cleared so that the empty list below speaks
  // for the second call alone.
  media.clear();
  QuestionBankFor(campaign, 0, 0, {"/p", "/v"}, &media);
  EXPECT_TRUE(media.empty());
}

// "b2c" doesn't match "B2C", so case counts in the model. Of two campaigns named "Same" the first
// stays, and its character with the code "two" goes.
TEST(DerivedFiles, TheKeptCampaignsAreForThisGameAndTheFirstOfEachName) {
  CampaignData first = SmallCampaign("Same", 1);
  first.characters = {{u"A", "1", "", {}}, {u"B", "two", "", {}}};
  CampaignData second = SmallCampaign("Same", 2);
  CampaignData upper = SmallCampaign("Upper", 3);
  upper.distributionModel = "b2c";
  std::vector<std::string> notes;
  CampaignsUpdateData kept = KeptCampaigns({{first, second, upper}}, "B2C", "Hourfall", &notes);
  ASSERT_EQ(kept.campaigns.size(), 1u);
  EXPECT_EQ(kept.campaigns[0].id, 1);
  EXPECT_EQ(kept.campaigns[0].characters.size(), 1u);
  // Three things are left out, two campaigns and a character, but two notes are expected, so not
  // every omission gets one.
  EXPECT_EQ(notes.size(), 2u);

  std::string error;
  EXPECT_FALSE(ReadCampaignsReply("{\"campaigns\": null}", &error));
  // Closed properly but 300 levels deep: this must come back as a refusal.
  EXPECT_FALSE(ReadCampaignsReply(std::string(300, '[') + std::string(300, ']'), &error));
  // An empty list is a valid reply, unlike the null above.
  EXPECT_TRUE(ReadCampaignsReply("{\"campaigns\": []}", &error));
}

TEST(DerivedFiles, OneTableServesAWholeRunSoAMissingSlotKeepsTheTextBefore) {
  CampaignData campaign = SmallCampaign("Texts", 1);
  campaign.translations.push_back({"ro", u"", {}, {}, {}, {}, {}, {}, {}, {}});
  campaign.userInterfaceTexts = {{"a", {{"en", u"A"}, {"ro", u"Ă"}}}, {"b", {{"en", u"B"}}}, {"c", {{"de", u"C"}}}};
  std::vector<std::optional<Text>> table;
  FillUITexts(campaign, 0, {"a", "b", "c", "d"}, table);
  EXPECT_THAT(table, ElementsAre(u"A", u"B", std::nullopt, std::nullopt));
  // The same table goes in again. "b" has no "ro" text and keeps the "B" of the first call, while
  // "c" has only "de" and "d" no text at all, so both stay null. A caller that wants no leftovers
  // must pass an empty table.
  FillUITexts(campaign, 1, {"a", "b", "c", "d"}, table);
  EXPECT_THAT(table, ElementsAre(u"Ă", u"B", std::nullopt, std::nullopt));
}

}  // namespace
}  // namespace flickwell::content
