#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "quiz/learning_records.h"
#include "quiz/report_upload.h"

namespace flickwell::quiz {

// The match report on the master device: built from every player's final learning record, posted to the
// web API, and stored as an unsent report when the server refuses it, can't be reached, or hasn't
// answered by the time the game leaves or quits. A report that can't be stored either (a full disk) stays
// in memory and is posted again every half minute until it is delivered or stored.
class PostDataCtrl : public Component {
 public:
  static inline const std::string tempDataLocalSaveFolderName = "/TempDataLocalSave/";

  std::string dataLocalSavePath;            // the data folder and tempDataLocalSaveFolderName
  std::optional<GeneralStatReport> report;  // from the build until the POST starts
  std::string generalUserRepData;           // the JSON of the last built report
  std::string filePath;                     // of the last unsent report written
  std::string progr;                        // upload progress, 0 to 1, as text

  // Makes the object "PostReportData", which builds the report of the collected records and posts it. It
  // lives across scene loads until the reply has been handled.
  static PostDataCtrl& PostReportData(Device& device, const std::vector<User>& allUsersDataList,
                                      const std::string& sendLinkReport);

  // The same with the built-in sample report in place of the collected records: a developer's way to try
  // the web API's side of the report.
  static PostDataCtrl& PostTestReport(Device& device, const std::string& sendLinkReport);

  // Builds `report`, or leaves it empty when no campaign has been downloaded and selected. The JSON is also
  // written to "testReport.json" in the data folder.
  void CreateUserReports(const std::vector<User>& allUsersDataList);
  // Takes `report` from the built-in sample "testReport" instead of building it; leaves it empty when the
  // sample can't be read.
  void CreateUserReportsTEST();
  // Posts `report` when there is one; `report` is empty afterwards in any case.
  void POST(const std::string& sendLinkReport);
  // Writes one unsent report into the folder and logs its path; when that fails the report is kept here
  // to be posted again, and false comes back.
  bool SaveDataToLocal(const std::string& reportJson);
  // Writes a report under the name an unsent one gets, for trying the stored reports' side; false when
  // it can't be written.
  bool SaveTestReportLocal(const std::string& finalReport);
  // Neither delivered nor stored yet.
  bool HoldsUnsaved() const { return !unsaved.empty(); }

  ~PostDataCtrl() override;

 protected:
  void Wake() override;
  void Frame() override;
  void Destroyed() override;

 private:
  // Handles the reply when it has come; false while the POST is still under way.
  bool HandleReply();
  void StoreUnanswered();
  void PostUnsavedAgain();
  void EndWhenSettled();
  // A free name in the folder for a report stored now.
  std::string StoredReportPath() const;

  ReportUpload request;
  std::string sentJson;
  std::string address;
  std::string unsaved;
};

}  // namespace flickwell::quiz
