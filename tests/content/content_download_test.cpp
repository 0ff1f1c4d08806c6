/*
 * Runs whole content downloads against a fake network and checks what they leave on disk, in the
 * preferences and on the screens. Start builds the scene and DownloadNow steps it frame by frame
 * until the manager is idle; each test sets its replies before the request is made and reads files
 * and preferences afterwards. The cases cover a full success, replies that must replace nothing, a
 * write that fails, and the check by digest that decides whether to download at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "content/auto_update_from_api_ctrl.h"
#include "content/content_test_fixture.h"
#include "content/fake_network.h"
#include "lobby/gdrp_screen_ctrl.h"
#include "platform/endpoints.h"
#include "platform/md5.h"
#include "platform/net_view.h"
#include "platform/picture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "quiz/question_bank.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kApi = "http://api.test";
// Replies are looked up by address, so this must match the request in full, query included.
constexpr const char* kCampaigns = "http://api.test/api/v1/campaigns?gameId=1";
constexpr const char* kMedia = "http://media.test/";

std::string PngBytes(int width, int height) {
  Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 200)};
  return EncodePng(picture);
}

// The start scene's content managers and screens on a device whose network the test answers.
class Download : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // An empty built-in question bank, and a text table whose entries 0 and 1 belong to the two
    // slots that Start makes.
    PutResource("DefaultData/DefaultQuestions.json", R"({"questionList":[]})");
    PutResource("Quiz/UIText.json", R"({"textContent":["Built-in name","Done!"]})");
  }
  void TearDown() override {
    // The link was made from the device, so it goes before the base class takes the fixture down.
    link.reset();
    ContentTest::TearDown();
  }

  void Start(bool withCheck = false) {
    link = std::make_unique<RoomLink>(*device, network);
    On([] { Endpoints::Current() = {kApi, kApi}; });
    device->RegisterScene("Start", [this, withCheck](Device& d) {
      auto& texts = d.CreateNode("UITextHolder").Add<shell::UITextHolder>();
      // The order of these two calls fixes the slot numbers: nameTxt is entry 0 of a table and
      // downldFinishedTxt entry 1.
      texts.Slot("nameTxt");
      texts.Slot("downldFinishedTxt");
      auto& manager = d.CreateNode("UpdateAPIManager").Add<UpdateAPIManager>();
      manager.downloadStatusTxt = d.CreateNode("Status").Add<ui::Label>().Self<ui::Label>();
      manager.downProgressImgObj = d.CreateNode("Bar").Add<ui::Image>().Self<ui::Image>();
      // Both screens start hidden, so a test that finds one shown knows that the manager opened
      // it.
      for (Ref<Node>* hidden : {&manager.restartScreen, &manager.serverErrorMsgPopup}) {
        Node& node = d.CreateNode("Screen");
        node.Hide();
        *hidden = node.Self();
      }
      manager.serverErrorMsgTxt = d.CreateNode("ServerError").Add<ui::Label>().Self<ui::Label>();
      d.CreateNode("UpdateDataParser").Add<UpdateDataParser>();
      d.CreateNode("QuizLoader").Add<quiz::QuizLoader>();
      d.CreateNode("QuizMngr").Add<quiz::QuizMngr>();
      d.CreateNode("GDRPScreenCtrl").Add<lobby::GDRPScreenCtrl>();
      // The check sends a request of its own and may start a download, so only the tests about it
      // add it to the scene.
      if (withCheck) {
        Node& screen = d.CreateNode("AutoUpdateCanvas");
        auto& check = d.CreateNode("AutoUpdateFromApiCtrl").Add<AutoUpdateFromApiCtrl>();
        check.autoUpdateCanvasGO = screen.Self();
        checkScreen = screen.Self();
      }
      // Subscribe wants a component besides the handler, so the scene gets an empty one. Each
      // report adds an entry to finished, which therefore also tells how often an end was
      // reported.
      struct Listener : Component {};
      auto& listener = d.CreateNode("Listener").Add<Listener>();
      UpdateDataParser::onUpdateFinished.Subscribe(listener, [this](bool done, std::string reply) {
        finished.push_back({done, std::move(reply)});
      });
    });
    Run(0.1);
  }

  // Runs a download to its end, noting the bar's value on every frame.
  void DownloadNow() {
    On([] { UpdateDataParser::Instance->DownloadCampainsUpdData(); });
    // The limit of 600 frames makes a download that hangs fail its test instead of blocking the
    // run.
    for (int frame = 0; frame < 600 && Downloading(); ++frame) {
      Run(kFrameSeconds);
      // Read after the frame has run, so the last entry is the bar's value once the download has
      // ended.
      On([&] { progress.push_back(Manager().DownloadProgress()); });
    }
    Run(0.5);
  }

  // Only while the device is stepped or run.
  static UpdateAPIManager& Manager() { return *UpdateAPIManager::Instance.Get(); }
  template <class Read>
  auto Ask(Read read) {
    // The result is copied out of the On block, so tests can compare it after the device has been
    // stepped. Its type needs a default value.
    decltype(read()) value{};
    On([&] { value = read(); });
    return value;
  }
  bool Downloading() {
    return Ask([] { return Manager().isDownloadingNow; });
  }
  bool PopupShown() {
    return Ask([] { return Manager().serverErrorMsgPopup->ActiveSelf(); });
  }
  bool RestartShown() {
    return Ask([] { return Manager().restartScreen->ActiveSelf(); });
  }
  std::string Stored(const std::string& relative) { return ReadFile(JoinPath(Root(), relative)).value_or("<none>"); }

  // Declared before link, and so destroyed after it: the link is built on this network.
  FakeNetwork network;
  std::unique_ptr<RoomLink> link;
  Ref<Node> checkScreen;
  std::vector<std::pair<bool, std::string>> finished;
  std::vector<float> progress;
};

// A campaign in "en" and "ro" with characters, tips, texts, and questions with media of every kind.
CampaignData FullCampaign() {
  // The small campaign's own question gets both languages and the plant question below just "en",
  // so the "en" bank holds two questions and the "ro" bank one.
  CampaignData campaign = SmallCampaign("Stars", 3, "en");
  campaign.distributionModel = "B2B";
  campaign.translations.push_back({"ro", u"Stele", {}, {}, {}, {}, {}, {}, {}, {}});
  campaign.translations[0].logo = std::string(kMedia) + "logo.png";
  campaign.translations[0].backgroundVideo = std::string(kMedia) + "clip.mp4";
  // The codes are out of order and one is no number: "x" drops its character, and sorting by code
  // puts Plants (1) before Animals (2), the reverse of the order here.
  campaign.characters = {
      {u"Animals", "2", std::string(kMedia) + "owl.png", {{"en", u"Animals", {}}, {"ro", u"Animale", {}}}},
      {u"Space", "x", std::string(kMedia) + "bad.png", {{"en", u"Space", {}}}},
      {u"Plants", "1", std::string(kMedia) + "fern.jpg", {{"en", u"Plants", {}}}}};
  campaign.questions[0].translations = {{"en", u"Which animal sleeps standing up?", std::string(kMedia) + "q0.png", ""},
                                        {"ro", u"Ce animal doarme în picioare?", "", ""}};
  campaign.questions[0].category->translations.push_back({"ro", u"Animale"});
  QuestionsUpdateData plant;
  plant.id = 41;
  plant.translations = {
      {"en", u"What do roots take in?", std::string(kMedia) + "q1.gif", std::string(kMedia) + "q1.mp4"}};
  // The category goes with the character of the same name, so its questions get code 1; the 8 is
  // the category's own id.
  plant.category = CategoryAPI{8, u"Plants", {{"en", u"Plants"}}};
  plant.answers = {{u"Water", true, {}}, {u"Light", false, {}}};
  campaign.questions.push_back(plant);
  campaign.textTips = {{u"tip", {{"en", u"Owls turn their heads far."}}}};
  campaign.userInterfaceTexts = {{"nameTxt", {{"en", u"Your name"}, {"ro", u"Numele tău"}}}};
  return campaign;
}

TEST_F(Download, StoresTheKeptCampaignsWithTheirFilesMediaAndLegalTexts) {
  CampaignData otherModel = SmallCampaign("Retail", 4);  // B2C: not for this game's model
  // This one has the right model, so its list of games alone must keep it out.
  CampaignData otherGame = SmallCampaign("Race", 5);
  otherGame.distributionModel = "B2B";
  otherGame.compatibleGames = {"Dice"};
  // This campaign passes the choice by model, but its name can't serve as a folder and its picture
  // link isn't a web address.
  CampaignData unsafe = SmallCampaign("../escape", 6);
  unsafe.distributionModel = "B2B";
  unsafe.characters = {{u"Animals", "1", "file:///etc/passwd", {}}};
  const std::string reply = DocumentText({otherModel, FullCampaign(), otherGame, unsafe});
  network.Reply(kCampaigns, reply);
  // Each of these gets PNG bytes whatever its name says, so it is the link of q1.gif, not its
  // content, that keeps it from being stored.
  for (const char* png : {"logo.png", "owl.png", "fern.jpg", "q0.png", "q1.gif"})
    network.Reply(std::string(kMedia) + png, PngBytes(4, 2));
  network.Reply(std::string(kMedia) + "clip.mp4", "not really a video");
  // The length is given because the text starts with zero bytes, which would end it at once. The
  // literal is split because the "f" would otherwise be read as a further hex digit of \x18. Four
  // bytes and eight make 12.
  const std::string video(
      "\x00\x00\x00\x18"
      "ftypmp42",
      12);
  network.Reply(std::string(kMedia) + "q1.mp4", video);
  // One language of each legal text gets a reply; the download must still end as Successful
  // without the others.
  network.Reply(std::string(kApi) + "/termsandConditions/en.txt", "Sample terms");
  network.Reply(std::string(kApi) + "/privacypolicy/ro.txt", "Exemplu");
  Start();
  DownloadNow();

  // Listeners get the reply as it was sent, including the campaigns that were then left out.
  ASSERT_THAT(finished, ElementsAre(std::pair<bool, std::string>{true, reply}));
  EXPECT_EQ(Pref("DownloadStatus"), "Successful");
  // Retail comes first in the reply, but the selection falls on the first campaign that was kept,
  // and on its first language.
  EXPECT_EQ(Pref("SelectedCampaignPrefs"), "Stars");
  EXPECT_EQ(Pref("SelectedLanguagePrefs"), "en");
  EXPECT_TRUE(RestartShown());
  EXPECT_FALSE(PopupShown());

  // Only the campaigns for this game stay, without the character whose code is no number.
  std::optional<CampaignsUpdateData> stored = ParseCampaignsDocument(Stored("api_json"));
  ASSERT_TRUE(stored);
  // The second is the one named "../escape": it stays in the document though no folder is made for
  // it.
  ASSERT_EQ(stored->campaigns.size(), 2u);
  EXPECT_EQ(stored->campaigns[0].name, "Stars");
  EXPECT_EQ(stored->campaigns[0].characters.size(), 2u);

  // One table per language; a slot without a text in a language is null there.
  EXPECT_NE(Stored("UIText/Stars/ro/UIText.json").find("Numele tău"), std::string::npos);
  EXPECT_NE(Stored("TextTips/Stars/en/TextTips.json").find("Owls turn"), std::string::npos);
  // No tip has a "ro" text, yet the file for that language is written.
  EXPECT_NE(Stored("TextTips/Stars/ro/TextTips.json"), "<none>");

  // The questions stand by character code; their media are where their paths say.
  std::optional<quiz::Quiz> english = quiz::ParseQuiz(Stored("Questions/Stars/en/Question.json"));
  ASSERT_TRUE(english);
  ASSERT_EQ(english->questionList.size(), 2u);
  // Question 41 comes second in the campaign but first here, as its code 1 sorts before 2.
  EXPECT_EQ(english->questionList[0].id, 41);
  EXPECT_EQ(english->questionList[0].catgryCode, "1");
  EXPECT_EQ(english->questionList[1].catgryCode, "2");
  EXPECT_TRUE(DecodePicture(ReadFile(english->questionList[1].spritePath).value_or("")));
  EXPECT_FALSE(FileExists(english->questionList[0].spritePath)) << "a GIF link stores nothing";
  EXPECT_EQ(ReadFile(english->questionList[0].videoPath).value_or(""), video);
  std::optional<quiz::Quiz> romanian = quiz::ParseQuiz(Stored("Questions/Stars/ro/Question.json"));
  ASSERT_TRUE(romanian);
  EXPECT_EQ(romanian->questionList.size(), 1u);

  // Pictures are stored as PNG whatever they came as; videos as they came.
  EXPECT_TRUE(DecodePicture(Stored("CharactersImgs/Stars/0.png")));
  EXPECT_TRUE(DecodePicture(Stored("CharactersImgs/Stars/1.png")));
  EXPECT_TRUE(DecodePicture(Stored("CampaignsCommonMedia/Stars/en/logo.png")));
  EXPECT_EQ(Stored("CampaignsCommonMedia/Stars/en/background.mp4"), "not really a video");
  EXPECT_EQ(Stored("TermsAndConditions/en.txt"), "Sample terms");
  EXPECT_EQ(Stored("PrivacyPolicy/ro.txt"), "Exemplu");

  // Nothing is written outside the content folders, and only web links are fetched.
  EXPECT_FALSE(FolderExists(JoinPath(Root(), "escape")));
  // "UIText/../escape" would land in the root, and a name cut down to its last part would land
  // here.
  EXPECT_FALSE(FolderExists(JoinPath(JoinPath(Root(), "UIText"), "escape")));
  EXPECT_THAT(network.asked, Each(StartsWith("http://")));

  // The bar moves forwards within its range and ends at 0.
  ASSERT_FALSE(progress.empty());
  for (float value : progress) EXPECT_TRUE(value >= 0 && value <= 1) << value;
  EXPECT_EQ(progress.back(), 0);
  // A bar that stayed at 0 would pass the range check, so the peak has to show that it nearly
  // filled.
  EXPECT_GT(*std::max_element(progress.begin(), progress.end()), 0.9f);
}

// A campaign that leaves a text out shows the built-in one, never the text of the campaign written before it.
TEST_F(Download, ACampaignThatLeavesATextOutShowsTheBuiltInTextNotTheCampaignBefore) {
  // Plain comes after the full campaign and has a text for slot 1 only, so a table carried over
  // from Stars would still hold a name in slot 0.
  CampaignData plain = SmallCampaign("Plain", 4, "en");
  plain.distributionModel = "B2B";
  plain.userInterfaceTexts = {{"downldFinishedTxt", {{"en", u"All there"}}}};
  network.Reply(kCampaigns, DocumentText({FullCampaign(), plain}));
  // Every link gets an answer, since a missing medium would leave another status than the
  // Successful asserted below.
  for (const char* file : {"logo.png", "owl.png", "fern.jpg", "q0.png", "q1.gif", "clip.mp4", "q1.mp4"})
    network.Reply(std::string(kMedia) + file, PngBytes(4, 2));
  Start();
  DownloadNow();
  ASSERT_EQ(Pref("DownloadStatus"), "Successful");
  EXPECT_NE(Stored("UIText/Stars/ro/UIText.json").find("Numele tău"), std::string::npos);
  EXPECT_EQ(Stored("UIText/Plain/en/UIText.json").find("Numele"), std::string::npos);

  // The player picks it: its labels show its own texts and the built-in ones.
  SetPref("SelectedCampaignPrefs", "Plain");
  SetPref("SelectedLanguagePrefs", "en");
  // The load goes by the two preferences just set, and it needs device time to finish before the
  // labels' texts are read.
  On([] { Manager().LoadUIInterfaceText(); });
  Run(0.5);
  On([] {
    EXPECT_EQ(shell::UITextHolder::Instance->GetUITextByIndentifier("nameTxt"), u"Built-in name");
    EXPECT_EQ(shell::UITextHolder::Instance->GetUITextByIndentifier("downldFinishedTxt"), u"All there");
  });
}

TEST_F(Download, AFailedRequestOrAReplyThatIsNoDocumentReplacesNothing) {
  const struct {
    const char* what;
    bool transportError;
    int status;
    const char* body;
  } cases[] = {{"cut connection", true, 0, ""},
               {"server error", false, 500, "ERROR: no campaigns to publish"},
               {"broken JSON", false, 200, "{\"campaigns\": [{"},
               {"a list", false, 200, "[1, 2]"},
               {"wrong kinds", false, 200, "{\"campaigns\": [{\"id\": \"seven\"}]}"},
               {"no campaigns key", false, 200, "{\"items\": []}"},
               {"null", false, 200, "null"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The link belongs to the device of the case before, so it is dropped before the restart.
    link.reset();
    Restart();
    // The list belongs to the fixture and would still hold the report of the case before, while
    // exactly one is expected below.
    finished.clear();
    // Stored before Start, so that the scene loads it and there is content to lose, on disk and in
    // memory.
    PutContent("api_json", DocumentText({SmallCampaign("Kept", 1)}));
    if (c.transportError)
      network.Fail(kCampaigns, "Couldn't connect to server");
    else
      network.Reply(kCampaigns, c.body, c.status);
    Start();
    Run(1.5);
    // Taken once the start has settled, so that a difference can come only from the download.
    const std::string before = Stored("api_json");
    DownloadNow();
    EXPECT_THAT(finished, ElementsAre(std::pair<bool, std::string>{false, ""}));
    EXPECT_TRUE(PopupShown());
    // The table has no failure texts: the popup still names the error, with the manual layout's last line.
    const Text popup = Ask([] { return Manager().serverErrorMsgTxt->GetText(); });
    // The empty failure text leaves a blank first line: the popup reads line break, "(", the
    // error, ")", line break.
    EXPECT_EQ(popup.substr(0, 2), u"\n(");
    EXPECT_EQ(popup.substr(popup.size() - 2), u")\n");
    EXPECT_FALSE(Downloading());
    EXPECT_EQ(Stored("api_json"), before);
    EXPECT_NE(Pref("DownloadStatus"), "Successful");
    // The document in memory is kept as well, still with its one campaign.
    On([] { EXPECT_EQ(UpdateDataParser::Instance->campaignsUpdateData->campaigns.size(), 1u); });
  }
}

// Listeners hear false because nothing was replaced, but the player sees no error and the status
// is Successful, unlike after a failed request.
TEST_F(Download, AReplyWithoutACampaignForThisGameKeepsTheStoredContent) {
  PutContent("api_json", DocumentText({SmallCampaign("Kept", 1)}));
  network.Reply(kCampaigns, DocumentText({SmallCampaign("Retail", 2)}));  // B2C only
  Start();
  const std::string before = Stored("api_json");
  DownloadNow();
  EXPECT_THAT(finished, ElementsAre(std::pair<bool, std::string>{false, ""}));
  EXPECT_EQ(Stored("api_json"), before);
  EXPECT_EQ(Pref("DownloadStatus"), "Successful");
  EXPECT_FALSE(PopupShown());
}

TEST_F(Download, AFileThatCantBeWrittenEndsTheDownloadAsAFailureThatTheNextStartRepeats) {
  CampaignData campaign = FullCampaign();
  network.Reply(kCampaigns, DocumentText({campaign}));
  Start();
  // The interface texts would go under the stored document, which is a file.
  On([] { Manager().uiInterfaceTextFolderName = "api_json/UIText"; });
  DownloadNow();
  EXPECT_THAT(finished, ElementsAre(std::pair<bool, std::string>{false, ""}));
  EXPECT_TRUE(PopupShown());
  EXPECT_FALSE(Downloading());
  // The status stays at its value from the middle of the download, and that is what makes the next
  // check download again even if the digest matches.
  EXPECT_EQ(Pref("DownloadStatus"), "Downloading");
}

// The check by digest, 2 seconds after start, over what the last download left.
TEST_F(Download, TheCheckDownloadsOnlyWhatIsNewOrUnfinished) {
  const std::string reply = DocumentText({FullCampaign()});
  // Taken over the reply's exact text, so one changed byte counts as new content. The word "same"
  // in the table stands for this value, which is known only at run time.
  const std::string digest = Md5Hex(reply);
  const struct {
    const char* what;
    const char* storedDigest;  // null: none stored
    const char* status;        // null: none stored
    // Only a matching digest together with the status Successful skips the download; each of the
    // other cases lacks one of the two.
    bool downloads;
  } cases[] = {{"first start", nullptr, nullptr, true},
               {"same reply, finished", "same", "Successful", false},
               {"same reply, broken off", "same", "Downloading", true},
               {"same reply, never finished", "same", nullptr, true},
               {"same reply, media missing", "same", "MediaMissing", true},
               {"new reply", "0123456789abcdef0123456789abcdef", "Successful", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    link.reset();
    Restart();
    finished.clear();
    // The requests of the case before would otherwise be counted again below.
    network.asked.clear();
    network.Reply(kCampaigns, reply);
    // Every medium comes: a download whose media fail is done again at the next start.
    for (const char* medium : {"logo.png", "owl.png", "fern.jpg", "q0.png", "q1.gif", "clip.mp4", "q1.mp4"})
      network.Reply(std::string(kMedia) + medium, PngBytes(4, 2));
    On([&] {
      // Both keys are deleted first so that a null in the table means an absent key and not the
      // value of the case before. This comes before Start, as the check reads them after it.
      Prefs::DeleteKey("CurApiJsonHashSum");
      Prefs::DeleteKey("DownloadStatus");
      if (c.storedDigest)
        Prefs::SetString("CurApiJsonHashSum", std::string(c.storedDigest) == "same" ? digest : c.storedDigest);
      if (c.status) Prefs::SetString("DownloadStatus", c.status);
    });
    Start(true);
    Run(2.5);
    // Waits for the check's screen as well, since it may still be open when no download is
    // running.
    for (int frame = 0; frame < 600 && (Downloading() || checkScreen->ActiveSelf()); ++frame) Run(kFrameSeconds);
    // The check itself fetches the campaigns once to take their digest; a download asks for them a
    // second time.
    EXPECT_EQ(network.Count(kCampaigns), c.downloads ? 2 : 1);
    EXPECT_EQ(finished.size(), c.downloads ? 1u : 0u);
    EXPECT_EQ(Pref("CurApiJsonHashSum"), digest);
    EXPECT_FALSE(checkScreen->ActiveSelf());
  }
}

TEST_F(Download, TheCheckClosesItsScreenWhenTheDownloadCantStart) {
  network.Reply(kCampaigns, DocumentText({FullCampaign()}));
  Start(true);
  // Start has already run 0.1 s, so the clock stands at 2.05 s: after the check's request at 2.0
  // and before the download at 2.1.
  Run(1.95);                  // the check asks 2 seconds after the start, and the download follows 0.1 s later
  network.reachable = false;  // lost between the two
  Run(1);
  EXPECT_FALSE(checkScreen->ActiveSelf());
  // A download that never started reports no end, so the check can't count on such a report to
  // close its screen.
  EXPECT_TRUE(finished.empty());
}

}  // namespace
}  // namespace flickwell::content
