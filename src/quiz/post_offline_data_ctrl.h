#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "quiz/report_upload.h"

namespace flickwell::quiz {

// Looks for unsent match reports ten seconds after the start scene starts and every minute after, and
// sends each one again when it has a resend address; a report goes only once the web API has answered
// "SUCCESS".
class PostOfflineDataCtrl : public Component {
 public:
  std::string dataLocalSavePath;  // the data folder and "/TempDataLocalSave/"
  std::string progr;              // upload progress of the running POST, as text
  // Set by the scene. Empty: the look-up only lists the stored reports.
  std::string resendAddress;
  // The stored reports found by the last look-up.
  std::vector<std::string> foundReports;

  void CheckOfflineDataStatus();
  // Sends one stored report; deletes it when the reply says "SUCCESS".
  void POST(const std::string& sendLinkReport, const std::string& filePath);

 protected:
  void Begin() override;
  void Frame() override;

 private:
  Routine WaitThenCheck();
  Routine ScanOfflineData();

  ReportUpload request;
  std::string postedFile;
  bool scanning = false;
};

}  // namespace flickwell::quiz
