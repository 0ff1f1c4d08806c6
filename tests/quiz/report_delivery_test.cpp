#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/update_data_parser.h"
#include "quiz/match_report.h"
#include "quiz/post_data_ctrl.h"
#include "quiz/post_offline_data_ctrl.h"
#include "quiz/quiz_fixture.h"
#include "quiz/quiz_score.h"
#include "quiz/wall_clock.h"

namespace flickwell::quiz {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using testing::QuizDevice;

constexpr const char* kReportAddress = "http://127.0.0.1:9/api/v1/session_result";
constexpr int64_t kMatchStart = 1741356000;  // a Friday afternoon in March 2025
constexpr int64_t kMatchEnd = kMatchStart + 9 * 60 + 30;
constexpr double kTypingSeconds = 5;

// Answers one question of the category at `position`: right, wrong, or not at all.
void Answer(QuizDevice& phone, int position, std::optional<bool> right) {
  phone.device.Run([&] { phone.quiz->ShowQuestion({0, position, position + 1}); });
  phone.Run(kTypingSeconds);
  if (right) {
    const Question& asked = *phone.quiz->currentAskedQuestion;
    phone.TapAnswer(asked.answers[*right ? 0 : 1].answer);
  } else {
    phone.Run(20);
  }
  phone.Run(2.1);
}

// What the match leaves in a player's record at the end, and the relay's collection of it.
User FinalRecord(QuizDevice& phone, const char16_t* nickname, const char16_t* email, int finishedBefore) {
  User record = phone.quiz->userInGameDetails;
  record.username = nickname;
  record.userEmail = email;
  record.playTime = u"09:30";
  record.scores = QuizScore(record.totalCorrectAnswers, static_cast<int>(record.answersResponseStats.size()),
                            static_cast<int>(phone.loader->quiz->questionList.size()), finishedBefore);
  return CollectedRecord(record);
}

class ReportDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    for (QuizDevice* phone : {&master, &other}) {
      phone->LoadSmallBank();
      phone->device.Run([&] { WallClock::Set([] { return kMatchEnd; }); });
    }
    master.device.Run([&] {
      Prefs::SetString("SelectedCampaignPrefs", "Quorlings");
      Prefs::SetString("SelectedLanguagePrefs", "en");
      master.quiz->gameStartTime = kMatchStart;
      master.quiz->gameEndTime = kMatchEnd;
    });
  }
  // The master device once it has every final record: the content it reports on, then the report.
  void Post(const std::vector<User>& records) {
    master.device.Run([&] {
      auto& parser = master.device.CreateNode("UpdateDataParser").Add<content::UpdateDataParser>();
      parser.campaignNames = {"Quorlings"};
      PostDataCtrl::PostReportData(master.device, records, kReportAddress);
    });
  }
  std::string Stored() { return JoinPath(master.folder, "TempDataLocalSave"); }
  std::vector<std::string> StoredReports() {
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListFolder(Stored()).value_or(std::vector<FolderEntry>{}))
      names.push_back(entry.name);
    return names;
  }
  void StartResendLookUp() {
    master.device.Run([&] {
      master.device.CreateNode("PostOfflineDataCtrl").Add<PostOfflineDataCtrl>().resendAddress = kReportAddress;
    });
  }

  QuizDevice master{"master"};
  QuizDevice other{"other"};
};

TEST_F(ReportDelivery, TheReportHoldsWhatBothDevicesAnswered) {
  Answer(master, 0, true);
  Answer(master, 1, false);
  Answer(master, 1, true);
  Answer(other, 1, std::nullopt);
  Answer(other, 0, true);
  const User ana = FinalRecord(master, u"Ana_7e1", u"ana@example.org", 0);
  const User boris = FinalRecord(other, u"Boris_3c9", u"boris@example.org", 1);
  Post({ana, boris});

  ASSERT_EQ(master.api.exchanges.size(), 1u);
  const HttpRequest& sent = master.api.exchanges[0]->request;
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, kReportAddress);
  EXPECT_THAT(sent.headers, ElementsAre(Pair("Content-Type", "application/json")));
  EXPECT_EQ(ReadFile(JoinPath(master.folder, "testReport.json")), sent.body);
  GeneralStatReport report;
  ASSERT_TRUE(ReadJson(sent.body, report));

  EXPECT_EQ(report.numOfUsers, 2);
  EXPECT_EQ(report.totalNumOfAskedQuestions, 5);
  EXPECT_EQ(report.totalNumOfCorrectAnswers, 3);
  EXPECT_EQ(report.totalNumOfQuestions, 2);
  EXPECT_EQ(report.totalSuccessRatePercentage, 60);
  EXPECT_THAT(report.totalNumOfAskedQuestionsByCategory, ElementsAre(Pair(u"Space", 2), Pair(u"History", 3)));
  EXPECT_THAT(report.totalNumOfCorrectAnswersByCategory, ElementsAre(Pair(u"Space", 2), Pair(u"History", 1)));
  EXPECT_THAT(report.totalSuccessRatePercentageByCategory,
              ElementsAre(Pair(u"Space", 100.0f), Pair(u"History", 33.0f)));
  EXPECT_EQ(report.campaign, u"Quorlings");
  EXPECT_EQ(report.totalPlayTime, u"09:30");
  ASSERT_EQ(report.users.size(), 2u);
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

  master.api.Answer(200, "SUCCESS");
  master.Frame();
  master.Frame();
  EXPECT_TRUE(StoredReports().empty());
  EXPECT_EQ(master.device.Find("PostReportData"), nullptr);
}

TEST_F(ReportDelivery, AFailedPostIsStoredAndALaterStartSendsItOnce) {
  Answer(master, 0, true);
  Post({FinalRecord(master, u"Ana_7e1", u"ana@example.org", 0)});
  master.api.Answer(0, "", "Couldn't connect to server");
  master.Frame();
  ASSERT_THAT(StoredReports(), ElementsAre(ReportFileName(WallClock::Local(kMatchEnd))));
  const std::string body = master.api.exchanges[0]->request.body;
  EXPECT_EQ(ReadFile(JoinPath(Stored(), StoredReports()[0])), body);

  // A start whose resend the server refuses keeps the report for the next one.
  StartResendLookUp();
  master.Run(10.2);
  ASSERT_EQ(master.api.exchanges.size(), 2u);
  EXPECT_EQ(master.api.exchanges[1]->request.url, kReportAddress);
  EXPECT_EQ(master.api.exchanges[1]->request.body, body);
  master.api.Answer(200, "ERROR: the database is busy");
  master.Run(1);
  EXPECT_EQ(StoredReports().size(), 1u);

  StartResendLookUp();
  master.Run(10.2);
  ASSERT_EQ(master.api.exchanges.size(), 3u);
  master.api.Answer(200, "SUCCESS");
  master.Run(1);
  EXPECT_TRUE(StoredReports().empty());

  StartResendLookUp();
  master.Run(10.2);
  EXPECT_EQ(master.api.exchanges.size(), 3u);
}

TEST_F(ReportDelivery, EveryReportThatDidNotArriveIsKept) {
  Answer(master, 0, true);
  const std::vector<User> records = {FinalRecord(master, u"Ana_7e1", u"ana@example.org", 0)};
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
    Post(records);
    master.api.Answer(reply.status, reply.body, reply.error);
    master.Frame();
    kept += reply.kept;
    EXPECT_EQ(StoredReports().size(), kept) << reply.what;
  }
  // Two failures within one second both survive: the second name has a suffix.
  EXPECT_THAT(StoredReports(), ::testing::Contains(HasSubstr("_2")));

  // Still unanswered when the game leaves the scene it was sent from.
  Post(records);
  master.device.Run([&] { master.device.Destroy(master.device.Find("PostReportData")); });
  master.Frame();
  EXPECT_EQ(StoredReports().size(), kept + 1);

  // No network at all.
  master.device.Run([] { WebRequests::Attach(nullptr); });
  Post(records);
  master.Frame();
  EXPECT_EQ(StoredReports().size(), kept + 2);
}

TEST_F(ReportDelivery, NoReportWithoutADownloadedCampaign) {
  Answer(master, 0, true);
  master.device.Run([&] {
    Prefs::DeleteKey("SelectedCampaignPrefs");
    auto& parser = master.device.CreateNode("UpdateDataParser").Add<content::UpdateDataParser>();
    parser.campaignNames = {"Quorlings"};
    PostDataCtrl::PostReportData(master.device, {master.quiz->userInGameDetails}, kReportAddress);
  });
  master.Frame();
  EXPECT_TRUE(master.api.exchanges.empty());
  EXPECT_FALSE(FileExists(JoinPath(master.folder, "testReport.json")));
  EXPECT_TRUE(StoredReports().empty());
}

TEST(ReportOnQuit, AReportStillUnansweredWhenTheGameQuitsIsKept) {
  testing::TestFolder data{JoinPath(::testing::TempDir(), "quiz_quit_" + std::to_string(getpid()))};
  DeleteFolder(data.path);
  {
    QuizDevice phone("quitter", &data);
    phone.LoadSmallBank();
    Answer(phone, 0, true);
    phone.device.Run([&] {
      Prefs::SetString("SelectedCampaignPrefs", "Quorlings");
      phone.device.CreateNode("UpdateDataParser").Add<content::UpdateDataParser>().campaignNames = {"Quorlings"};
      PostDataCtrl::PostReportData(phone.device, {phone.quiz->userInGameDetails}, kReportAddress);
    });
    phone.Frame();
    ASSERT_EQ(phone.api.exchanges.size(), 1u);
  }  // the window closes before the server has answered
  const auto stored = ListFolder(JoinPath(data.path, "TempDataLocalSave"));
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_THAT((*stored)[0].name, HasSubstr("Report_"));
}

}  // namespace
}  // namespace flickwell::quiz
