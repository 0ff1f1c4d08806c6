#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/campaigns_update_data.h"
#include "platform/scene.h"

namespace flickwell::content {

// Keeper of the campaigns document: reads the stored "api_json" at start and after every change of
// campaign or language, repairs the stored selection, has the texts, the question bank and the artwork
// loaded for it, and raises the missing-data alert that keeps the lobby from making rooms.
class UpdateDataParser : public Component {
 public:
  static inline LiveInstance<UpdateDataParser> Instance;

  // Whether a content download completed, and the server's reply as it came (empty when it did not).
  using UpdateFinished = std::function<void(bool updateSuccesful, std::string downloadedApiJson)>;
  // Raised once at the end of each content download.
  static inline Event<bool, std::string> onUpdateFinished;

  // The document in memory; none until a stored one has been read.
  std::optional<CampaignsUpdateData> campaignsUpdateData;
  const std::optional<CampaignsUpdateData>& campaignsUpdateDataObj() const { return campaignsUpdateData; }
  // Every campaign's name, in document order.
  std::vector<std::string> campaignNames;
  // True while the document has no campaign, the selected campaign has no question, or the last download
  // broke off. The lobby makes no room while it holds.
  bool needToCheckAPIData = false;

  // The campaigns request, made from the device's web API address when the component wakes.
  std::string apiDownloadLink;
  const std::string& ApiDownloadLink() const { return apiDownloadLink; }
  // Shown in the content menu when the document holds no campaign.
  Text noCampaignErrorText = u"Error: No campaign is available for this game yet";

  // The start-up read: waits for the end of the frame, by which the content paths are built, then reads the
  // stored document or has the built-in content loaded, and raises the alert as need be.
  Routine CheckCampaignFile();
  void ReadDataFromDownloadedCampaignData();
  // Points the stored selection at a campaign and language of the document when it names none that is there.
  void CheckCampaignPrefs();
  void CheckCampaignMissingData_And_ShowAlert();
  bool IsCampaingInfoMissing() const;
  // The error text for the content menu; empty when nothing is missing.
  Text CheckCampaignMissingData() const;
  void UpdateCampaignNames();
  static std::vector<std::string> GetCampaignNames(const CampaignsUpdateData& document);

  // --- The content download.
  // Shown for a few seconds when the server's reply keeps no campaign.
  Text noCampaignMessage = u"No campaign is available for this game yet.";
  void ShowHideDownloadConfirmation(bool activeStatus);
  void DownloadConfirmationInputResult(bool continueDownloading);
  // Starts a download and says whether it could; without a network the lobby's no-internet panel shows.
  bool DownloadCampainsUpdData();
  Routine DownloadCampainUpdData(std::string url);
  bool IsDownloadRunning() const { return !downloadRun.Finished(); }
  // Wipes what was downloaded and asks for a restart, after which the built-in content serves.
  void SetToDefault();
  Routine DeleteAllDownloadedData();
  Routine DownloadLegalTexts();
  void DeleteAllSelectionSettings();
  // Writes the kept document as "api_json" and the names file beside it; false when either can't be written.
  bool SaveDownloadedCampaignDataLocally(const std::string& campaignDataStr);
  void SaveDefaultSelectedCampaignAndLanguageSettings(const std::optional<CampaignsUpdateData>& document);
  void UpdateCurrentDownloadingTextStatus(std::string_view progressTextIdentifier);

  // The id of a campaign, from the names file: -1 for a name the file lacks and on any failure; with neither
  // a names file nor a campaign, the default campaign's 6. Without the file it writes one from the document
  // and answers -1; the next call reads it.
  int GetCampaignIDByName(const std::string& campaignName);
  // Writes the names file from the document and gives 1; -1 without a document or a campaign (nothing is
  // written), 0 when the file can't be written.
  int CreateCampaignNamesFile();

 protected:
  void Wake() override;

 private:
  // Ends a download that can't go on as a server failure: popup, controls unlocked, the event with false.
  void FailDownload(const std::string& error);
  RoutineRun downloadRun;
  void LoadBuiltInContent();
  // A stored document that can't be read is set aside, and the start goes on as a first start does.
  void SetAsideBrokenDocument(const std::string& path, const std::string& error);
  std::string CampaignNamesFilePath() const;
};

}  // namespace flickwell::content
