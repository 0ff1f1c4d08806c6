/*
 * Finds stored match reports and posts them one at a time. A routine started in Begin waits, then
 * starts a scan at intervals; the scan collects paths in foundReports and hands each to POST,
 * while Frame takes the reply and deletes the file on success. `scanning` keeps these timed scans
 * from overlapping, because `request` and postedFile serve a single report at a time.
 */
#include "quiz/post_offline_data_ctrl.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "quiz/match_report.h"
#include "quiz/wall_clock.h"

namespace flickwell::quiz {

namespace {
constexpr double kLookUpDelaySeconds = 10;
// And again this often: a report stored while the game waits in the lobby (a post that timed out) goes
// without a restart.
constexpr double kLookAgainSeconds = 60;
// Must stay equal to PostDataCtrl::tempDataLocalSaveFolderName, or the reports stored there aren't
// found.
constexpr const char* kFolderName = "/TempDataLocalSave/";

std::string Now() {
  const LocalTime now = WallClock::LocalNow();
  return ToUtf8(ReportDate(now)) + " " + std::to_string(now.hour) + ":" + std::to_string(now.minute) + ":" +
         std::to_string(now.second);
}
}  // namespace

void PostOfflineDataCtrl::Begin() {
  dataLocalSavePath = Prefs::DataFolder() + kFolderName;
  StartRoutine(WaitThenCheck());
}

Routine PostOfflineDataCtrl::WaitThenCheck() {
  co_await Seconds{kLookUpDelaySeconds};
  while (true) {
    // A scan waiting for slow replies can outlast the minute; this look is then skipped.
    if (!scanning) CheckOfflineDataStatus();
    co_await Seconds{kLookAgainSeconds};
  }
}

// The look-up touches files only on the main thread, and shared code runs no threads of its own: the scan
// is handed straight to a routine here.
void PostOfflineDataCtrl::CheckOfflineDataStatus() {
  std::string result = "SUCCESS";
  try {
    StartRoutine(ScanOfflineData());
  } catch (const std::exception&) {
    Log::Error("CheckOfflineDataStatus error in MultiThreading");
    result = "ERROR";
  }
  // "SUCCESS" here says only that the scan was started, not that a report was sent.
  Log::Info("CheckOfflineDataStatus finished in MultiThreading with result: " + result + " " + Now());
}

Routine PostOfflineDataCtrl::ScanOfflineData() {
  // Every way out of this routine has to clear the flag, or WaitThenCheck would start no further
  // scan.
  scanning = true;
  co_await NextFrame{};
  if (!FolderExists(dataLocalSavePath)) {
    Log::Info("CheckOfflineDataStatus(): dataLocalSaveDir isn't exists " + Now());
    scanning = false;
    co_return;
  }
  foundReports.clear();
  std::string error;
  const std::optional<std::vector<FolderEntry>> entries = ListFolder(dataLocalSavePath, &error);
  if (!entries) Log::Error(error);
  bool anyFile = false;
  for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>{})) {
    if (entry.isFolder) continue;
    anyFile = true;
    const std::string path = dataLocalSavePath + entry.name;
    if (path.find("Report") != std::string::npos) foundReports.push_back(path);
  }
  if (!anyFile) {
    Log::Info("Offline data folder is empty " + Now());
    scanning = false;
    co_return;
  }
  co_await NextFrame{};
  if (resendAddress.empty()) {
    scanning = false;
    co_return;
  }
  // Other code runs during the waits below and could change the public foundReports, so the loop
  // walks a copy.
  const std::vector<std::string> reports = foundReports;
  for (const std::string& path : reports) {
    POST(resendAddress, path);
    // When POST starts nothing, as with an unreadable or empty file, the request isn't running and
    // the loop goes on to the next report.
    co_await Until{[this] { return !request.Running(); }};
  }
  scanning = false;
}

void PostOfflineDataCtrl::POST(const std::string& sendLinkReport, const std::string& filePath) {
  std::string error;
  const std::optional<Bytes> text = ReadFile(filePath, &error);
  if (!text) Log::Error(error);
  if (!text || text->empty()) return;
  Log::Info("POST OFFLINE DATA REPORT");
  postedFile = filePath;
  if (!request.Start(GetDevice(), sendLinkReport, *text)) Log::Error("error: this device has no network");
}

void PostOfflineDataCtrl::Frame() {
  if (!request.Running()) return;
  progr = std::to_string(request.Progress());
  const std::optional<HttpResponse> reply = request.TakeReply();
  if (!reply) return;
  if (!reply->error.empty()) {
    Log::Error("error: " + reply->error);
    return;
  }
  Log::Info("1Status: " + reply->body);
  std::string error;
  // Without "SUCCESS" in the body the file stays and a later scan posts it again.
  if (reply->body.find("SUCCESS") != std::string::npos && !DeleteFile(postedFile, &error)) Log::Error(error);
}

}  // namespace flickwell::quiz
