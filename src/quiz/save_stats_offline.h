#pragma once

#include <any>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace flickwell::quiz {

// Keeps single learning records as pending files on the device (bus message 12) and can hand them back to
// the bus one by one (message 0).
class SaveStatsOffline : public Component {
 public:
  int offlineUserFileNum = 0;       // the number of the pending file written last
  std::string userOfflineFileName;  // "PendingUserDataFile_<n>.txt"
  std::string userOfflineFilePath;
  std::string pendingDirectoryPath;  // the data folder and "/PendingUserData/"
  std::vector<std::string> pendingFilesName;

  // Writes the record in `data` to a new pending file. Anything but a User leaves the file empty, and
  // its number is used up all the same.
  void SaveUserOffline(const std::any& data);
  void DummyDataSaving();
  // Hands every pending file back to the bus as message 0, a second apart, and deletes it; a file that
  // holds no record is kept for a person to look at.
  void CheckForPendingUserFiles();
  static bool IsFileLocked(const std::string& path);
  void CreateDirectory();
  void CreateOfflineUserTextFile();

 protected:
  void Begin() override;

 private:
  Routine ReplayPendingFiles(std::vector<std::string> paths);
};

}  // namespace flickwell::quiz
