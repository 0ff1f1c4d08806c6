/*
 * Follows the match report from the players' final records to the web API, and into local storage
 * when delivery fails. The fixture has two devices: the master talks to a real web API over an
 * in-memory network that can be cut and restored, while replies to the other are supplied by the
 * test. Reports are posted by PostDataCtrl, which stores what did not arrive, and sent again by
 * PostOfflineDataCtrl, which looks into the storage folder from time to time. The wall clock is
 * fixed, so file names are predictable, while simulated seconds drive the timers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/update_data_parser.h"
#include "quiz/match_report.h"
#include "quiz/post_data_ctrl.h"
#include "quiz/post_offline_data_ctrl.h"
#include "quiz/quiz_fixture.h"
#include "quiz/quiz_score.h"
#include "quiz/wall_clock.h"
#include "server/web_api.h"
#include "support/full_disk.h"
#include "support/memory_network.h"

namespace flickwell::quiz {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using testing::QuizDevice;
using testing::TestFolder;

constexpr const char* kReportAddress = "http://game.test/api/v1/session_result";
constexpr int64_t kMatchStart = 1741356000;  // a Friday afternoon in March 2025
// 570 seconds, the same length as the play time "09:30" written into the final records.
constexpr int64_t kMatchEnd = kMatchStart + 9 * 60 + 30;
constexpr double kTypingSeconds = 5;
constexpr double kFrameSeconds = 1.0 / 60;

// Answers one question of the category at `position`: right, wrong, or not at all.
void Answer(QuizDevice& phone, int position, std::optional<bool> right) {
  // Positions follow the small bank: 0 is Space and 1 is History.
  phone.device.Run([&] { phone.quiz->ShowQuestion({0, position, position + 1}); });
  phone.Run(kTypingSeconds);
  if (right) {
    const Question& asked = *phone.quiz->currentAskedQuestion;
    // The bank's first answer is the right one and its second a wrong one.
    phone.TapAnswer(asked.answers[*right ? 0 : 1].answer);
  } else {
    // Together with the typing time 25 seconds pass, more than the twenty a question allows, so it
    // times out.
    phone.Run(20);
  }
  // Lets the verdict close, since only then is the question finished and the next one may be
  // asked.
  phone.Run(2.1);
}

// What the match leaves in a player's record at the end, and the relay's collection of it.
User FinalRecord(QuizDevice& phone, const char16_t* nickname, const char16_t* email, int finishedBefore) {
  // A copy: the device's own record keeps its name and gets no score, so the function can be
  // called again.
  User record = phone.quiz->userInGameDetails;
  record.username = nickname;
  record.userEmail = email;
  record.playTime = u"09:30";
  // The score depends on right answers, questions answered, the size of the bank and how many
  // players finished earlier.
  record.scores = QuizScore(record.totalCorrectAnswers, static_cast<int>(record.answersResponseStats.size()),
                            static_cast<int>(phone.loader->quiz->questionList.size()), finishedBefore);
  return CollectedRecord(record);
}

// A device on which a campaign has been downloaded and picked, as the report asks.
void ChooseCampaign(QuizDevice& phone) {
  phone.device.Run([&] {
    // The time stands still at the end of the match, so reports stored one after another in a test
    // get the same time in their names.
    WallClock::Set([] { return kMatchEnd; });
    Prefs::SetString("SelectedCampaignPrefs", "Quorlings");
    Prefs::SetString("SelectedLanguagePrefs", "en");
    phone.quiz->gameStartTime = kMatchStart;
    phone.quiz->gameEndTime = kMatchEnd;
  });
}

// The master device once it holds every final record.
void Post(QuizDevice& phone, const std::vector<User>& records) {
  phone.device.Run([&] {
    auto& parser = phone.device.CreateNode("UpdateDataParser").Add<content::UpdateDataParser>();
    // Lists the campaign that ChooseCampaign selected. A report is only made for a campaign that
    // was downloaded and picked.
    parser.campaignNames = {"Quorlings"};
    PostDataCtrl::PostReportData(phone.device, records, kReportAddress);
  });
}

std::vector<std::string> StoredReports(QuizDevice& phone) {
  std::vector<std::string> names;
  for (const FolderEntry& entry :
       ListFolder(JoinPath(phone.folder, "TempDataLocalSave")).value_or(std::vector<FolderEntry>{}))
    names.push_back(entry.name);
  return names;
}

void StartResendLookUp(QuizDevice& phone) {
  phone.device.Run([&] {
    phone.device.CreateNode("PostOfflineDataCtrl").Add<PostOfflineDataCtrl>().resendAddress = kReportAddress;
  });
}

server::WebApiSettings WebApiIn(const TestFolder& folder) {
  // Clears what an earlier run may have left. This has to happen before the web API is built on
  // the folder, which is why the settings come from a function.
  DeleteFolder(folder.path);
  CreateFolders(JoinPath(folder.path, "content"));
  return {.contentFolder = JoinPath(folder.path, "content"), .dataFolder = folder.path};
}

// The master device talks to the real web API over the in-memory network; the other device's web API is
// played by the test.
class ReportDelivery : public ::testing::Test {
 protected:
  // The server and the web API are both complete here, as the constructor's body runs after all
  // members have been built.
  ReportDelivery() { server.AttachWebApi(&web); }
  void SetUp() override {
    for (QuizDevice* phone : {&master, &other}) {
      phone->LoadSmallBank();
      ChooseCampaign(*phone);
    }
  }
  // The master device and the server side by side.
  void Run(double seconds) {
    for (double at = 0; at < seconds; at += kFrameSeconds) {
      // The server moves first in each step, then the master. The other device gets no time here
      // and has to be run by the test itself.
      server.Advance(kFrameSeconds);
      master.Frame();
    }
  }

  // The order of these members matters: the web API is built from the folder, the network from the
  // server and the master from the network. They are destroyed in reverse order, so nothing
  // outlives what it uses. The process id keeps test runs side by side out of each other's folder.
  TestFolder serverFolder{JoinPath(::testing::TempDir(), "quiz_server_" + std::to_string(getpid()))};
  server::WebApi web{WebApiIn(serverFolder)};
  support::MemoryServer server{1};
  support::MemoryNetwork network{server};
  QuizDevice master{"master", nullptr, &network};
  QuizDevice other{"other"};
};

TEST_F(ReportDelivery, TheServerGetsOneReportOfWhatBothDevicesAnswered) {
  Answer(master, 0, true);
  Answer(master, 1, false);
  Answer(master, 1, true);
  // The unanswered question counts as asked but not as correct, which gives 5 asked and 3 correct
  // over both devices, or 60 percent.
  Answer(other, 1, std::nullopt);
  Answer(other, 0, true);
  const User ana = FinalRecord(master, u"Ana_7e1", u"ana@example.org", 0);
  const User boris = FinalRecord(other, u"Boris_3c9", u"boris@example.org", 1);
  Post(master, {ana, boris});
  Run(1);

  const std::vector<std::string> bodies = web.Reports().Bodies();
  ASSERT_EQ(bodies.size(), 1u);
  // The master keeps a copy of its last real report, identical to the body that was posted.
  EXPECT_EQ(ReadFile(JoinPath(master.folder, "testReport.json")), bodies[0]);
  GeneralStatReport report;
  ASSERT_TRUE(ReadJson(bodies[0], report));
  EXPECT_EQ(report.numOfUsers, 2);
  EXPECT_EQ(report.totalNumOfAskedQuestions, 5);
  EXPECT_EQ(report.totalNumOfCorrectAnswers, 3);
  EXPECT_EQ(report.totalNumOfQuestions, 2);
  EXPECT_EQ(report.totalSuccessRatePercentage, 60);
  EXPECT_THAT(report.totalNumOfAskedQuestionsByCategory, ElementsAre(Pair(u"Space", 2), Pair(u"History", 3)));
  EXPECT_THAT(report.totalNumOfCorrectAnswersByCategory, ElementsAre(Pair(u"Space", 2), Pair(u"History", 1)));
  // Space has 2 of 2. History has 1 of 3, which is 33.3 percent and reported as a whole 33.
  EXPECT_THAT(report.totalSuccessRatePercentageByCategory,
              ElementsAre(Pair(u"Space", 100.0f), Pair(u"History", 33.0f)));
  EXPECT_EQ(report.campaign, u"Quorlings");
  EXPECT_EQ(report.totalPlayTime, u"09:30");
  ASSERT_EQ(report.users.size(), 2u);
  // The part of the nickname from the underscore on does not appear in the report.
  EXPECT_EQ(report.users[0].userName, u"Ana");
  EXPECT_EQ(report.users[0].numOfCorrectAnswers, 2);
  EXPECT_EQ(report.users[0].answerList->size(), 3u);
  EXPECT_EQ(report.users[1].userName, u"Boris");
  EXPECT_THAT(report.users[1].successRatePercentageByCategory,
              ElementsAre(Pair(u"Space", 100.0f), Pair(u"History", 0.0f)));
  // Ana: 2 of 3 right over a bank of two, first to finish; Boris: 1 of 2, second.
  ASSERT_EQ(report.leaderboard.size(), 2u);
  EXPECT_EQ(report.leaderboard[0].userName, u"Ana");
  EXPECT_EQ(report.leaderboard[0].score, static_cast<int>(QuizScore(2, 3, 2, 0)));
  EXPECT_EQ(report.leaderboard[1].score, static_cast<int>(QuizScore(1, 2, 2, 1)));

  // Delivered: nothing is kept, and the sender is gone.
  EXPECT_TRUE(StoredReports(master).empty());
  EXPECT_EQ(master.device.Find("PostReportData"), nullptr);
}

TEST_F(ReportDelivery, AReportThatCouldNotBeSentIsStoredAndALaterStartDeliversItOnce) {
  Answer(master, 0, true);
  // The network is cut before posting, so the very first attempt fails and the report goes to the
  // folder.
  network.Cut();
  Post(master, {FinalRecord(master, u"Ana_7e1", u"ana@example.org", 0)});
  Run(1);
  ASSERT_THAT(StoredReports(master), ElementsAre(ReportFileName(WallClock::Local(kMatchEnd))));
  EXPECT_TRUE(web.Reports().Bodies().empty());
  // Read now, because the file is deleted after delivery and the server must receive exactly these
  // bytes.
  const std::optional<Bytes> stored =
      ReadFile(JoinPath(master.folder, "TempDataLocalSave/" + StoredReports(master)[0]));

  network.Restore();
  StartResendLookUp(master);
  // 9.5 seconds stay just short of the first look-up; the 1.5 that follow reach 11 and take it
  // past ten.
  Run(9.5);
  EXPECT_TRUE(web.Reports().Bodies().empty()) << "the look-up waits ten seconds";
  Run(1.5);
  EXPECT_THAT(web.Reports().Bodies(), ElementsAre(*stored));
  EXPECT_TRUE(StoredReports(master).empty());

  // A further start finds an empty folder, so the count stays at 1 and the report does not arrive
  // twice.
  StartResendLookUp(master);
  Run(11);
  EXPECT_EQ(web.Reports().Bodies().size(), 1u);
}

TEST_F(ReportDelivery, AReportStoredAfterTheLookUpGoesAtTheNextOne) {
  StartResendLookUp(master);
  // The first look-up falls at ten seconds and finds nothing stored.
  Run(11);
  Answer(master, 0, true);
  network.Cut();
  Post(master, {FinalRecord(master, u"Ana_7e1", u"ana@example.org", 0)});
  Run(1);
  ASSERT_EQ(StoredReports(master).size(), 1u);
  network.Restore();
  // Since that look-up about 1 + 7.1 + 1 + 45 = 54 seconds have passed, the 7.1 being spent on the
  // answer. Twenty more go beyond the minute.
  Run(45);
  EXPECT_TRUE(web.Reports().Bodies().empty()) << "the look-up comes back once a minute";
  Run(20);
  EXPECT_EQ(web.Reports().Bodies().size(), 1u);
  EXPECT_TRUE(StoredReports(master).empty());
}

// A full disk: the report can't be stored either. It stays in memory and goes again until it arrives.
TEST_F(ReportDelivery, AReportThatCanBeNeitherSentNorStoredIsPostedAgainLater) {
  Answer(master, 0, true);
  network.Cut();
  {
    // The disk counts as full only inside this block. When it ends no time passes before the
    // network is restored, so the report is still held in memory alone.
    const support::FullDisk full;
    Post(master, {FinalRecord(master, u"Ana_7e1", u"ana@example.org", 0)});
    Run(1);
    EXPECT_TRUE(StoredReports(master).empty());
    Run(35);
  }
  EXPECT_TRUE(web.Reports().Bodies().empty());
  ASSERT_NE(master.device.Find("PostReportData"), nullptr) << "the sender holds the report";
  EXPECT_TRUE(master.device.Find("PostReportData")->Get<PostDataCtrl>()->HoldsUnsaved());
  network.Restore();
  Run(31);
  EXPECT_EQ(web.Reports().Bodies().size(), 1u);
  // Once the report has arrived the sender removes itself, as it does after a first attempt that
  // succeeds.
  EXPECT_EQ(master.device.Find("PostReportData"), nullptr);
  EXPECT_TRUE(StoredReports(master).empty());
}

TEST_F(ReportDelivery, EveryReportThatDidNotArriveIsKept) {
  Answer(other, 0, true);
  const std::vector<User> records = {FinalRecord(other, u"Ana_7e1", u"ana@example.org", 0)};
  const struct {
    const char* what;
    int status;
    const char* body;
    const char* error;
    size_t kept;
  } replies[] = {
      {"delivered", 200, "SUCCESS", "", 0},
      {"refused in the body", 200, "ERROR: no such campaign", "", 1},
      {"an error status", 500, "", "HTTP 500", 1},
      {"no connection", 0, "", "Couldn't connect to server", 1},
  };
  size_t kept = 0;
  for (const auto& reply : replies) {
    Post(other, records);
    // Nothing answers this device by itself. The request stays open until the test replies, and
    // the next frame lets the sender handle that.
    other.api.Answer(reply.status, reply.body, reply.error);
    other.Frame();
    kept += reply.kept;
    EXPECT_EQ(StoredReports(other).size(), kept) << reply.what;
  }
  // Two failures within one second both survive: the later name has a suffix.
  EXPECT_THAT(StoredReports(other), ::testing::Contains(HasSubstr("_2")));

  // A resend that the server doesn't acknowledge leaves the report where it is.
  StartResendLookUp(other);
  other.Run(10.5);
  // Several stored reports wait to be sent again, so requests are answered until the newest one
  // has its reply. Every answer is a refusal, and the folder must therefore keep all its files.
  while (other.api.exchanges.back()->reply == std::nullopt) {
    other.api.Answer(200, "ERROR: the database is busy");
    other.Run(0.1);
  }
  EXPECT_EQ(StoredReports(other).size(), kept);

  // Still unanswered when the game leaves the scene it was sent from.
  Post(other, records);
  // Destroying the sender while its request is open must store the report, or it would be lost
  // along with the scene.
  other.device.Run([&] { other.device.Destroy(other.device.Find("PostReportData")); });
  other.Frame();
  EXPECT_EQ(StoredReports(other).size(), kept + 1);

  // No network at all.
  other.link.reset();
  Post(other, records);
  other.Frame();
  // One more than after the destroyed sender: without a network the report is stored instead of
  // waiting for a reply.
  EXPECT_EQ(StoredReports(other).size(), kept + 2);
}

TEST_F(ReportDelivery, NoReportWithoutADownloadedCampaign) {
  Answer(master, 0, true);
  master.device.Run([&] { Prefs::DeleteKey("SelectedCampaignPrefs"); });
  Post(master, {master.quiz->userInGameDetails});
  // Long enough for a report to be sent or stored, so the empty results below mean that none was
  // made at all.
  Run(1);
  EXPECT_TRUE(web.Reports().Bodies().empty());
  EXPECT_FALSE(FileExists(JoinPath(master.folder, "testReport.json")));
  EXPECT_TRUE(StoredReports(master).empty());
}

// The developers' entries: the built-in sample goes to the web API as it stands, and can be stored under
// the name an unsent report gets, without touching the copy of the last real report.
TEST_F(ReportDelivery, TheTestEntriesSendAndStoreTheBuiltInSample) {
  const std::optional<std::string> sample = BuiltInResources::Text("testReport");
  ASSERT_TRUE(sample);
  GeneralStatReport expected;
  // Parsed here so that the expected text is written by the same writer as the one sent; spacing
  // in the sample then makes no difference.
  ASSERT_TRUE(ReadJson(*sample, expected));
  ASSERT_EQ(expected.users.size(), 2u);

  PostDataCtrl* sender = nullptr;
  master.device.Run([&] { sender = &PostDataCtrl::PostTestReport(master.device, kReportAddress); });
  EXPECT_FALSE(sender->report) << "posted, so no longer held";
  Run(1);
  EXPECT_THAT(web.Reports().Bodies(), ElementsAre(ReportJson(expected)));
  EXPECT_FALSE(FileExists(JoinPath(master.folder, "testReport.json")));

  master.device.Run([&] {
    // A second sender made by hand, since storing the sample must work without posting it first.
    auto& store = master.device.CreateNode("PostReportData").Add<PostDataCtrl>();
    EXPECT_TRUE(store.SaveTestReportLocal(ReportJson(expected)));
    EXPECT_EQ(ReadFile(store.filePath), ReportJson(expected));
  });
  EXPECT_THAT(StoredReports(master), ElementsAre(ReportFileName(WallClock::Local(kMatchEnd))));
}

TEST(ReportOnQuit, AReportStillUnansweredWhenTheGameQuitsIsKept) {
  // Declared outside the block, so the folder is still there after the device has been destroyed.
  TestFolder data{JoinPath(::testing::TempDir(), "quiz_quit_" + std::to_string(getpid()))};
  DeleteFolder(data.path);
  {
    QuizDevice phone("quitter", &data);
    phone.LoadSmallBank();
    ChooseCampaign(phone);
    Answer(phone, 0, true);
    Post(phone, {phone.quiz->userInGameDetails});
    phone.Frame();
    // Exactly one request is open, and the test leaves it unanswered.
    ASSERT_EQ(phone.api.exchanges.size(), 1u);
  }  // the window closes before the server has answered
  // Read straight from disk, because the device that wrote it no longer exists.
  const auto stored = ListFolder(JoinPath(data.path, "TempDataLocalSave"));
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_THAT((*stored)[0].name, HasSubstr("Report_"));
}

}  // namespace
}  // namespace flickwell::quiz
