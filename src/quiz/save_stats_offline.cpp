/*
 * Stores learning records as numbered text files and plays them back to the message bus. Begin
 * subscribes to the save message and sets the folder path that the other methods build on, so it
 * must run first. A save takes a new number, creates the file and then fills it with JSON.
 * CheckForPendingUserFiles lists the folder and starts a routine that publishes the readable
 * records one at a time and deletes their files.
 */
#include "quiz/save_stats_offline.h"
#include "quiz/quiz_messages.h"

#include <cctype>
#include <cstdio>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "quiz/learning_records.h"
#include "quiz/quiz_mngr.h"
#include "shell/rx_msg.h"

namespace flickwell::quiz {

namespace {
using shell::MessageBus;
using shell::MSG_ID;
using shell::PayloadOf;
using shell::RXMsg;

constexpr const char* kFolderName = "/PendingUserData/";
constexpr const char* kFilePrefix = "PendingUserDataFile_";
constexpr const char* kFileExtension = ".txt";
constexpr double kReplayGapSeconds = 1;

// The last digit of the number stands fifth from the end, before ".txt".
bool IsPendingFile(const std::string& path) {
  // For "PendingUserDataFile_12.txt" the character tested is the 2; a name with no number before
  // the ending fails.
  const size_t extension = std::char_traits<char>::length(kFileExtension);
  return path.find(kFilePrefix) != std::string::npos && path.size() > extension &&
         std::isdigit(static_cast<unsigned char>(path[path.size() - extension - 1]));
}
}  // namespace

void SaveStatsOffline::Begin() {
  MessageBus::Subscribe(*this, [this](const RXMsg& message) {
    if (message.msgID == MSG_ID::SAVE_STATS_OFFLINE) SaveUserOffline(message.data);
  });
  pendingDirectoryPath = Prefs::DataFolder() + kFolderName;
  CreateDirectory();
}

void SaveStatsOffline::CreateDirectory() {
  if (FolderExists(pendingDirectoryPath)) return;
  std::string error;
  if (CreateFolders(pendingDirectoryPath, &error))
    Log::Info("Directory Created : " + pendingDirectoryPath);
  else
    Log::Error(error);
}

void SaveStatsOffline::CreateOfflineUserTextFile() {
  // An existing file is left as it is, so this step does not empty a record.
  if (FileExists(userOfflineFilePath)) return;
  std::string error;
  if (WriteFile(userOfflineFilePath, "", &error))
    Log::Info("Offline User File Created" + userOfflineFilePath);
  else
    Log::Error(error);
}

bool SaveStatsOffline::IsFileLocked(const std::string& path) {
  // Mode "r+" neither creates nor truncates the file. A file that is missing or can't be written
  // therefore counts as locked too.
  std::FILE* file = std::fopen(path.c_str(), "r+");
  if (!file) return true;
  std::fclose(file);
  return false;
}

void SaveStatsOffline::SaveUserOffline(const std::any& data) {
  // The raised number is saved before the file is written, so a run that stops halfway does not
  // hand the same number out again. With 4 stored, this record goes to
  // "PendingUserDataFile_5.txt".
  Prefs::SetInt("LastUserNum", Prefs::GetInt("LastUserNum") + 1);
  Prefs::Save();
  offlineUserFileNum = Prefs::GetInt("LastUserNum");
  userOfflineFileName = kFilePrefix + std::to_string(offlineUserFileNum) + kFileExtension;
  userOfflineFilePath = pendingDirectoryPath + userOfflineFileName;
  // Checked again on each save, in case the folder has gone since Begin.
  CreateDirectory();
  // The file has to exist before the lock check below, which reports a missing file as locked.
  CreateOfflineUserTextFile();
  const auto* user = std::any_cast<PayloadOf<MSG_ID::SAVE_STATS_OFFLINE>>(&data);
  if (!user) return;
  if (IsFileLocked(userOfflineFilePath)) return;
  Log::Info("Data Saved Locally");
  std::string error;
  if (!WriteFile(userOfflineFilePath, WriteJson(*user, JsonStyle::Indented), &error)) Log::Error(error);
}

void SaveStatsOffline::DummyDataSaving() {
  if (QuizMngr* quiz = QuizMngr::Instance.Get()) SaveUserOffline(quiz->userInGameDetails);
}

void SaveStatsOffline::CheckForPendingUserFiles() {
  std::string error;
  const std::optional<std::vector<FolderEntry>> entries = ListFolder(pendingDirectoryPath, &error);
  if (!entries || entries->empty()) return;
  pendingFilesName.clear();
  for (const FolderEntry& entry : *entries) {
    const std::string path = pendingDirectoryPath + entry.name;
    if (!entry.isFolder && IsPendingFile(path)) pendingFilesName.push_back(path);
  }
  // The routine gets its own copy of the list, since it sleeps between files while this member can
  // be cleared and filled again by another call.
  if (!pendingFilesName.empty()) StartRoutine(ReplayPendingFiles(pendingFilesName));
}

Routine SaveStatsOffline::ReplayPendingFiles(std::vector<std::string> paths) {
  for (const std::string& path : paths) {
    std::string error;
    const std::optional<Bytes> text = ReadFile(path, &error);
    bool read = text.has_value();
    if (!read) Log::Error(error);
    // An empty file holds nothing to publish but still counts as read, so it is deleted below.
    // Text that fails to parse sets the flag to false, which keeps the file.
    if (text && !text->empty()) {
      User record;
      read = ReadJson(*text, record, &error);
      if (read)
        MessageBus::Publish(RXMsg::Create<MSG_ID::ADD_NEW_USER>(this, record));
      else
        Log::Error("The pending record " + path + " can't be read, and is kept: " + error);
    }
    // Deletion comes after publishing: if the run stops between the two, the record is handed over
    // again next time instead of being lost.
    if (read && !DeleteFile(path, &error)) Log::Error(error);
    // The pause follows the last file and kept files too, so three files take about three seconds
    // before the list is cleared.
    co_await Seconds{kReplayGapSeconds};
  }
  pendingFilesName.clear();
}

}  // namespace flickwell::quiz
