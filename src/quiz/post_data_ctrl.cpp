/*
 * Builds the match report, posts it and falls back to a file when the post fails. A static entry
 * makes a node, fills `report` and calls POST, which turns it into sentJson; Frame then polls
 * until a reply can be taken. A transport error and a refusal by the server both end in
 * SaveDataToLocal. A text that can't be written moves to `unsaved`, from where a timed call posts
 * it again, and EndWhenSettled destroys the node only when `unsaved` is empty.
 */
#include "quiz/post_data_ctrl.h"

#include "content/update_data_parser.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "quiz/match_report.h"
#include "quiz/quiz_loader.h"
#include "quiz/quiz_mngr.h"
#include "quiz/wall_clock.h"
#include "shell/ui_text_holder.h"

namespace flickwell::quiz {

namespace {

constexpr const char* kTestReportFile = "/testReport.json";
// The built-in sample that the test entries send in place of a built report.
constexpr const char* kTestReportResource = "testReport";
// Beyond this many reports in one second something is wrong; the last name is reused.
constexpr int kMostCopiesPerSecond = 1000;
// How long a report that could be neither sent nor stored waits before it is posted again.
constexpr float kUnsavedRetrySeconds = 30;

// The slot number ties two lists together: the entry of allText whose identifiers contain
// "gameName" gives the position at which textContent holds the name. The first such entry decides,
// so a table that is too short or an unset or empty text there gives nothing, without a look at
// later entries.
std::optional<Text> GameName() {
  shell::UITextHolder* texts = shell::UITextHolder::Instance.Get();
  if (!texts) return std::nullopt;
  for (size_t slot = 0; slot < texts->allText.size(); ++slot) {
    if (texts->allText[slot].uiTextIdentifiers.find("gameName") == std::string::npos) continue;
    const auto& table = texts->uIInterfaceText.textContent;
    if (slot < table.size() && table[slot] && !table[slot]->empty()) return table[slot];
    return std::nullopt;
  }
  return std::nullopt;
}

std::string Utf8(const std::optional<Text>& text) { return text ? ToUtf8(*text) : std::string("null"); }

void LogFigures(const GeneralStatReport& report) {
  Log::Info("total Attempted Question : {}", report.totalNumOfAskedQuestions);
  Log::Info("Correct Answers : {}", report.totalNumOfCorrectAnswers);
  Log::Info("Unique Answers : {}", report.totalNumOfQuestions);
  // The lists of right answers and rates are read at the index of the asked list, so the report
  // must hold all three in the same category order and at least as long as the first.
  for (size_t i = 0; i < report.totalNumOfAskedQuestionsByCategory.size(); ++i) {
    const auto& [name, asked] = report.totalNumOfAskedQuestionsByCategory[i];
    const int right = report.totalNumOfCorrectAnswersByCategory[i].second;
    const float rate = report.totalSuccessRatePercentageByCategory[i].second;
    Log::Info("{}) totalAskedQuestsInCurCategory: {}", ToUtf8(name), asked);
    Log::Info("{}) totalNumOfCorrectAnswersInCurCategory: {}", ToUtf8(name), right);
    Log::Info("{}) succRate: {}", ToUtf8(name), rate);
  }
  if (report.numOfUsers < 4)
    for (const UserScoreData& row : report.topKnowlegeablePlayers)
      Log::Info("Report Knowlegeable knowlegeableScore: {}", row.score);
  for (size_t i = 0; i < report.leaderboard.size(); ++i) {
    const UserScoreData& row = report.leaderboard[i];
    Log::Info("{}) LEADERBOARD: {}, {}, {}", i, Utf8(row.userName), Utf8(row.email), row.score);
  }
  for (const UserStatReport& player : report.users) {
    if (!player.answerList) Log::Info("Player Disconnected!!!! So No Answer Stats");
    Log::Info("{}) user.successRatePercentageByCategory: {}", Utf8(player.userName),
              WriteJson(player.successRatePercentageByCategory));
  }
}

}  // namespace

PostDataCtrl& PostDataCtrl::PostReportData(Device& device, const std::vector<User>& allUsersDataList,
                                           const std::string& sendLinkReport) {
  Node& node = device.CreateNode("PostReportData");
  // A report still on its way when the match scene goes finishes from the next scene.
  node.KeepAcrossScenes();
  PostDataCtrl& sender = node.Add<PostDataCtrl>();
  sender.CreateUserReports(allUsersDataList);
  sender.POST(sendLinkReport);
  return sender;
}

PostDataCtrl& PostDataCtrl::PostTestReport(Device& device, const std::string& sendLinkReport) {
  Node& node = device.CreateNode("PostReportData");
  node.KeepAcrossScenes();
  PostDataCtrl& sender = node.Add<PostDataCtrl>();
  sender.CreateUserReportsTEST();
  sender.POST(sendLinkReport);
  return sender;
}

void PostDataCtrl::Wake() {
  // The folder name begins and ends with a slash, so that whole paths come from plain joining here
  // and in StoredReportPath.
  dataLocalSavePath = Prefs::DataFolder() + tempDataLocalSaveFolderName;
  std::string error;
  if (!FolderExists(dataLocalSavePath) && !CreateFolders(dataLocalSavePath, &error)) Log::Error(error);
}

void PostDataCtrl::CreateUserReports(const std::vector<User>& allUsersDataList) {
  Log::Info("Inside CreateUserReport");
  content::UpdateDataParser* parser = content::UpdateDataParser::Instance.Get();
  if (parser) Log::Info("CreateUserReports. Num of campaignNames: {}", parser->campaignNames.size());
  // A missing parser is treated like zero campaigns. The code below uses `parser` without another
  // check and relies on this return.
  if (!parser || parser->campaignNames.empty() || !Prefs::HasKey("SelectedCampaignPrefs")) {
    Log::Error(
        "The report wasn't generated because number of the downloaded campaigns is zero. Need to download even one "
        "campaign");
    report.reset();
    return;
  }

  MatchReportInputs inputs;
  inputs.records = allUsersDataList;
  QuizLoader* loader = QuizLoader::Instance.Get();
  // With no bank loaded the keys stay empty, and the categories of the report then come from the
  // answers alone.
  if (loader && loader->quiz) inputs.categoryKeys = CategoryKeys(*loader->quiz);
  inputs.language = Prefs::GetString("SelectedLanguagePrefs");
  inputs.campaign = Prefs::GetString("SelectedCampaignPrefs");
  inputs.campaignID = parser->GetCampaignIDByName(inputs.campaign);
  Log::Info("report.campaignID: {}", inputs.campaignID);
  inputs.gameName = GameName();
  inputs.today = WallClock::LocalNow();
  // The match length is the difference of two times held by QuizMngr, so both must be set before
  // the report is built. Without a QuizMngr the start keeps its default and the length is 0.
  if (QuizMngr* quiz = QuizMngr::Instance.Get()) {
    inputs.matchStart = WallClock::Local(quiz->gameStartTime);
    inputs.matchSeconds = quiz->gameEndTime - quiz->gameStartTime;
  }
  report = BuildMatchReport(inputs);
  LogFigures(*report);

  generalUserRepData = ReportJson(*report);
  Log::Info("generalUserRepData:\n" + generalUserRepData);
  std::string error;
  // This copy is a by-product: a failed write is only logged, and POST still sends the report
  // because it works from `report`.
  if (!WriteFile(Prefs::DataFolder() + kTestReportFile, generalUserRepData, &error)) Log::Error(error);
}

void PostDataCtrl::CreateUserReportsTEST() {
  report.reset();
  const std::optional<std::string> sample = BuiltInResources::Text(kTestReportResource);
  // The sample is read into a local first, so a text that fails halfway leaves `report` empty and
  // the POST that follows does nothing.
  GeneralStatReport read;
  std::string error;
  if (!sample || !ReadJson(*sample, read, &error)) {
    Log::Error("The test report can't be read from the built-in \"{}\": {}", kTestReportResource,
               sample ? error : std::string("it is missing"));
    return;
  }
  report = std::move(read);
  generalUserRepData = ReportJson(*report);
  Log::Info("generalUserRepData:\n" + generalUserRepData);
}

void PostDataCtrl::POST(const std::string& sendLinkReport) {
  if (!report) return;
  Log::Info("POSTING REPORT");
  address = sendLinkReport;
  sentJson = ReportJson(*report);
  // From here sentJson holds the text for storing, so it must stay unchanged until the reply is
  // handled. A second POST without a new build returns at its first line.
  report.reset();
  const bool started = request.Start(GetDevice(), sendLinkReport, sentJson);
  Log::Info("Report : " + sentJson);
  // Frame handles running requests only, so a request that never started has to be stored and
  // settled here.
  if (!started) {
    Log::Error("error: this device has no network");
    SaveDataToLocal(sentJson);
    sentJson.clear();
    EndWhenSettled();
  }
}

void PostDataCtrl::Frame() {
  if (!request.Running()) return;
  progr = std::to_string(request.Progress());
  if (HandleReply()) EndWhenSettled();
}

// Done once the report is delivered or stored; one held in memory keeps its sender alive.
void PostDataCtrl::EndWhenSettled() {
  if (unsaved.empty()) GetDevice().Destroy(&GetNode());
}

void PostDataCtrl::PostUnsavedAgain() {
  if (unsaved.empty() || request.Running()) return;
  // Emptying `unsaved` before the new attempt keeps the retries going: SaveDataToLocal sets the
  // next timer only when it finds `unsaved` empty. The clear is needed because a moved-from string
  // may still hold text.
  sentJson = std::move(unsaved);
  unsaved.clear();
  Log::Info("POSTING REPORT again: it could not be stored on this device");
  if (!request.Start(GetDevice(), address, sentJson)) {
    SaveDataToLocal(sentJson);
    sentJson.clear();
    EndWhenSettled();
  }
}

// True means that a reply was taken, not that the report was accepted. The search for "ERROR"
// covers the whole body and minds case: "ERROR 12" stores the report, while a body without that
// word, even an empty one, counts as delivered.
bool PostDataCtrl::HandleReply() {
  std::optional<HttpResponse> reply = request.TakeReply();
  if (!reply) return false;
  if (!reply->error.empty()) {
    Log::Error("error: " + reply->error);
    SaveDataToLocal(sentJson);
  } else {
    Log::Info("1Status: " + reply->body);
    if (reply->body.find("ERROR") != std::string::npos) {
      Log::Error("error: Inside ");
      SaveDataToLocal(sentJson);
    }
  }
  sentJson.clear();
  return true;
}

void PostDataCtrl::StoreUnanswered() {
  // HandleReply gets one more try because an answer may have come since the last frame; storing a
  // report that was already delivered would send it twice.
  if (request.Running() && !HandleReply()) {
    Log::Error("The report had no answer yet and is kept to be sent later");
    SaveDataToLocal(sentJson);
    sentJson.clear();
  }
  // The last chance of one held in memory.
  if (!unsaved.empty() && !SaveDataToLocal(unsaved)) {
    Log::Error("The match report is lost: it could be neither sent nor stored");
    unsaved.clear();
  }
}

void PostDataCtrl::Destroyed() { StoreUnanswered(); }

// Quitting ends the device without callbacks; the report in flight is stored all the same.
PostDataCtrl::~PostDataCtrl() {
  // Destroyed settles a running request and empties `unsaved`, so after it the destructor normally
  // finds both texts empty and stores nothing twice.
  if ((!sentJson.empty() || !unsaved.empty()) && Device::CurrentOrNull()) StoreUnanswered();
}

std::string PostDataCtrl::StoredReportPath() const {
  const LocalTime now = WallClock::LocalNow();
  std::string error;
  // Wake made the folder already, but it may have been removed since, and a report must not fail
  // for that.
  if (!FolderExists(dataLocalSavePath) && !CreateFolders(dataLocalSavePath, &error)) Log::Error(error);
  // Copy 1 has no number in its name. With "Report_7_3_2025_14_5_9" and "Report_7_3_2025_14_5_9_2"
  // in the folder, the loop stops at copy 3.
  int copy = 1;
  while (FileExists(dataLocalSavePath + ReportFileName(now, copy)) && copy < kMostCopiesPerSecond) copy += 1;
  return dataLocalSavePath + ReportFileName(now, copy);
}

bool PostDataCtrl::SaveTestReportLocal(const std::string& finalReport) {
  filePath = StoredReportPath();
  std::string error;
  if (!WriteFile(filePath, finalReport, &error)) {
    Log::Error(error);
    return false;
  }
  Log::Info("TEST REPORT WAS SAVED TO THE LOCAL STORAGE");
  return true;
}

bool PostDataCtrl::SaveDataToLocal(const std::string& reportJson) {
  filePath = StoredReportPath();
  std::string error;
  if (!WriteFile(filePath, reportJson, &error)) {
    Log::Error(error);
    // Not lost: it waits here and goes again a little later.
    const bool firstFailure = unsaved.empty();
    unsaved = reportJson;
    Log::Error("The report could not be stored and is kept to be sent again");
    // Only a failure that finds `unsaved` empty sets the timer, so the last try of the held text
    // in StoreUnanswered starts no second one.
    if (firstFailure) Invoke([this] { PostUnsavedAgain(); }, kUnsavedRetrySeconds);
    return false;
  }
  // `reportJson` can be `unsaved` itself, as in StoreUnanswered, so it must not be read after this
  // clear.
  unsaved.clear();
  Log::Info("REPORT WAS SAVED TO THE LOCAL STORAGE:\n" + filePath);
  return true;
}

}  // namespace flickwell::quiz
