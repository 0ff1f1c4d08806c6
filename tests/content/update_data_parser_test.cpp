#include "content/update_data_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/content_test_fixture.h"
#include "platform/log.h"
#include "platform/ui/label.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Two questions in the built-in bank, so that a test can tell it from a stored one.
constexpr std::string_view kBuiltInBank = R"({"questionList":[
  {"id":1,"question":"Built in?","typeIndex":1,"catgryCode":"1","categoryName":"Science","answers":[]},
  {"id":2,"question":"Also built in?","typeIndex":2,"catgryCode":"2","categoryName":"Nature","answers":[]}]})";

class StartUp : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    PutResource("DefaultData/DefaultQuestions.json", kBuiltInBank);
    PutResource("Quiz/UIText.json", R"({"textContent":["Built-in name"]})");
  }

  // The start scene with the content menu's alert sign and error line.
  void Start() {
    device->RegisterScene("Start", [this](Device& d) {
      auto& paths = d.CreateNode("UpdateAPIManager").Add<UpdateAPIManager>();
      Node& sign = d.CreateNode("AlertSign");
      sign.Hide();
      alertSign = sign.Self();
      errorLine = d.CreateNode("ErrorLine").Add<ui::Label>().Self<ui::Label>();
      paths.apiAlertSignGO = alertSign;
      paths.campaignErrorMsgTxt = errorLine;
      d.CreateNode("UpdateDataParser").Add<UpdateDataParser>();
      d.CreateNode("QuizLoader").Add<quiz::QuizLoader>();
      d.CreateNode("QuizMngr").Add<quiz::QuizMngr>();
      d.CreateNode("UITextHolder").Add<shell::UITextHolder>().Slot("nameTxt");
    });
    Run(kLoadedSeconds);
  }

  // A new start on emptied folders.
  void StartOver() {
    device.reset();
    ASSERT_TRUE(DeleteFolder(Data()));
    ASSERT_TRUE(CreateFolders(Data()));
    Restart();
  }

  UpdateDataParser& Parser() { return *UpdateDataParser::Instance.Get(); }
  std::vector<int> QuestionIds() {
    std::vector<int> ids;
    On([&] {
      const auto& bank = quiz::QuizLoader::Instance->quiz;
      if (bank)
        for (const auto& question : bank->questionList) ids.push_back(question.id);
    });
    return ids;
  }
  Text NameText() {
    Text text;
    On([&] { text = shell::UITextHolder::Instance->GetUITextByIndentifier("nameTxt"); });
    return text;
  }
  bool AlertShown() { return alertSign->ActiveSelf(); }
  Text ErrorLine() { return errorLine->GetText(); }

  // The question bank loads a second after the start-up read.
  static constexpr double kLoadedSeconds = 1.5;
  Ref<Node> alertSign;
  Ref<ui::Label> errorLine;
};

TEST_F(StartUp, FirstStartUsesTheBuiltInContentAndRaisesNoAlert) {
  Start();
  On([&] {
    EXPECT_FALSE(Parser().campaignsUpdateData);
    EXPECT_FALSE(Parser().needToCheckAPIData);
  });
  EXPECT_EQ(QuestionIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(NameText(), u"Built-in name");
  EXPECT_FALSE(AlertShown());
  // Only the content root is made; the readers find nothing in it.
  EXPECT_EQ(ListFolder(Root()).value().size(), 0u);
}

TEST_F(StartUp, BrokenStoredDocumentGivesTheBuiltInContentTheAlertAndAFreshDownload) {
  constexpr std::string_view kBroken = R"({"campaigns": [{"id": 3, "name": "Lumb)";
  PutContent("api_json", kBroken);
  // The broken document's own derived bank must not be taken for good.
  PutContent("Questions/Lumbrook/en/Question.json", R"({"questionList":[{"id":900,"catgryCode":"1"}]})");
  PutContent("UIText/Lumbrook/en/UIText.json", R"({"textContent":["Stored name"]})");
  SetPref("SelectedCampaignPrefs", "Lumbrook");
  SetPref("SelectedLanguagePrefs", "en");
  SetPref("DownloadStatus", "Successful");

  LogCapture log;
  Start();
  EXPECT_EQ(QuestionIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(NameText(), u"Built-in name");
  On([&] {
    EXPECT_TRUE(Parser().needToCheckAPIData);
    EXPECT_EQ(ErrorLine(), Parser().noCampaignErrorText);
  });
  EXPECT_TRUE(AlertShown());
  EXPECT_THAT(log.Messages(LogLevel::Error, "device"), Contains(HasSubstr("can't be read")));
  // Set aside, and fetched again by the content check as after a download that broke off.
  EXPECT_FALSE(FileExists(JoinPath(Root(), "api_json")));
  EXPECT_EQ(ReadFile(JoinPath(Root(), "api_json.bad")), kBroken);
  EXPECT_EQ(Pref("DownloadStatus"), "Downloading");
  EXPECT_EQ(Pref("SelectedCampaignPrefs"), "");

  // The next start is a first start, and no longer shows the alert.
  Restart();
  Start();
  EXPECT_EQ(QuestionIds(), (std::vector<int>{1, 2}));
  On([&] { EXPECT_FALSE(Parser().needToCheckAPIData); });
}

TEST_F(StartUp, AlertNamesWhatIsMissingFromTheStoredContent) {
  CampaignData withoutQuestions = SmallCampaign("Bare", 5);
  withoutQuestions.questions.clear();
  const struct {
    const char* what;
    std::vector<CampaignData> campaigns;
    std::string downloadStatus;
    std::u16string error;  // empty: no alert
  } cases[] = {
      {"complete", {SmallCampaign("Lumbrook", 3)}, "Successful", u""},
      {"broken off",
       {SmallCampaign("Lumbrook", 3)},
       "Downloading",
       u"Error: Campaign Data not downloaded properly last time. Download again!"},
      {"no questions",
       {withoutQuestions, SmallCampaign("Lumbrook", 3)},
       "",
       u"Error: No questions are linked to this campaign"},
      {"no campaign", {}, "", u"Error: No campaign is available for this game yet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartOver();
    PutContent("api_json", DocumentText(c.campaigns));
    SetPref("DownloadStatus", c.downloadStatus);
    Start();
    On([&] { EXPECT_EQ(Parser().needToCheckAPIData, !c.error.empty()); });
    EXPECT_EQ(AlertShown(), !c.error.empty());
    EXPECT_EQ(ErrorLine(), c.error);
    // Nothing derived from the document yet: the texts are the built-in ones, read once.
    EXPECT_EQ(NameText(), u"Built-in name");
  }
}

TEST_F(StartUp, RepairsASelectionThatTheDocumentDoesNotHold) {
  CampaignData first = SmallCampaign("Lumbrook", 3, "en");
  first.translations.push_back(first.translations[0]);
  first.translations[1].language = "ro";
  const struct {
    std::string campaign, language, wantCampaign, wantLanguage;
  } cases[] = {
      {"Gone", "ro", "Lumbrook", "ro"},      // the language stays when it is set
      {"", "", "Lumbrook", "en"},            // nothing chosen: the first campaign's first language
      {"Quorlings", "", "Quorlings", "en"},  // the first campaign's language, even for another campaign
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.campaign);
    StartOver();
    PutContent("api_json", DocumentText({first, SmallCampaign("Quorlings", 6, "ar")}));
    SetPref("SelectedCampaignPrefs", c.campaign);
    SetPref("SelectedLanguagePrefs", c.language);
    Start();
    EXPECT_EQ(Pref("SelectedCampaignPrefs"), c.wantCampaign);
    EXPECT_EQ(Pref("SelectedLanguagePrefs"), c.wantLanguage);
    On([&] { EXPECT_EQ(Parser().campaignNames, (std::vector<std::string>{"Lumbrook", "Quorlings"})); });
  }
}

// The interface texts' folder can't be made (here a file stands in its place, as a full disk would also
// refuse it): the start repairs it once, shows the built-in texts and says so once, and doesn't start over.
TEST_F(StartUp, AnInterfaceTextFolderThatCantBeMadeIsRepairedOnceAndTheBuiltInTextsShow) {
  PutContent("api_json", DocumentText({SmallCampaign("Lumbrook", 3, "en")}));
  PutContent("UIText", "not a folder");
  std::vector<std::string> lines;
  LogSink before = Log::SetSink([&](const LogLine& line) { lines.push_back(line.message); });
  Start();
  Run(10);
  Log::SetSink(before);
  const auto count = [&](const std::string& part) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_EQ(count("UIText Directory Not Found"), 1) << "the repair started over";
  EXPECT_EQ(count("the built-in interface texts are shown"), 1);
  EXPECT_LT(lines.size(), 60u);
  EXPECT_EQ(NameText(), u"Built-in name");
}

class CampaignIds : public ContentTest {};

TEST_F(CampaignIds, ComeFromTheNamesFileWrittenOnFirstAsking) {
  const std::string namesFile = JoinPath(Root(), "CampaingsNamesAndIds.json");
  On([&] {
    // Later scenes have no content manager: the parser finds the file under the default names.
    auto& parser = device->CreateNode("UpdateDataParser").Add<UpdateDataParser>();
    EXPECT_EQ(parser.GetCampaignIDByName("Lumbrook"), 6) << "neither a names file nor a document";
    parser.campaignsUpdateData = CampaignsUpdateData{};
    EXPECT_EQ(parser.GetCampaignIDByName("Lumbrook"), 6) << "a document without campaigns";
    EXPECT_FALSE(FileExists(namesFile));

    parser.campaignsUpdateData = CampaignsUpdateData{{SmallCampaign("Lumbrook", 3), SmallCampaign("Quorlings", 8)}};
    EXPECT_EQ(parser.GetCampaignIDByName("Quorlings"), -1) << "this call writes the file";
    EXPECT_EQ(ReadFile(namesFile), R"({"Lumbrook":3,"Quorlings":8})");
    EXPECT_EQ(parser.GetCampaignIDByName("Quorlings"), 8);
    EXPECT_EQ(parser.GetCampaignIDByName("quorlings"), -1);
    EXPECT_EQ(parser.GetCampaignIDByName("Hourfall"), -1);

    ASSERT_TRUE(WriteFile(namesFile, "{\"Lumbrook\":"));
    EXPECT_EQ(parser.GetCampaignIDByName("Lumbrook"), -1) << "a names file that doesn't parse";
  });
}

}  // namespace
}  // namespace flickwell::content
