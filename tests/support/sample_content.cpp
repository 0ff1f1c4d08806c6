/*
 * Copies the sample content lying near the test program into the current device's data folder and
 * sets the prefs to match. The campaign and the language are checked first, then the files are
 * written, and the prefs come last. An unknown language therefore changes nothing on the disk, and
 * a failed write leaves the prefs as they were.
 */
#include "support/sample_content.h"

#include <filesystem>

#include "content/campaign_names_file.h"
#include "content/campaigns_update_data.h"
#include "content/derived_files.h"
#include "content/update_api_manager.h"
#include "platform/files.h"
#include "platform/md5.h"
#include "platform/prefs.h"

namespace flickwell::support {

namespace {
namespace fs = std::filesystem;
constexpr const char* kCampaign = "starlight";

// Returns false so that a caller can hand over the reason and leave in one statement; `error` may
// be null.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool StoreSampleContent(const std::string& language, std::string* error) {
  // A program at /x/bin/tests takes its sample from /x/campaigns.
  const fs::path sample = fs::canonical("/proc/self/exe").parent_path().parent_path() / "campaigns";
  std::string why;
  const std::optional<Bytes> text = ReadFile((sample / "campaigns.json").string(), &why);
  if (!text) return Fail(error, why);
  const std::optional<content::CampaignsUpdateData> document = content::ParseCampaignsDocument(*text, &why);
  if (!document) return Fail(error, "the sample's campaigns document can't be read: " + why);
  // Points into `document`, which must outlive it; of several campaigns with this name the first
  // one counts.
  const content::CampaignData* campaign = nullptr;
  for (const content::CampaignData& each : document->campaigns)
    if (each.name == kCampaign && !campaign) campaign = &each;
  if (!campaign) return Fail(error, std::string("the sample has no campaign ") + kCampaign);
  if (content::TranslationPosition(*campaign, language) < 0)
    return Fail(error, std::string("the campaign ") + kCampaign + " has no language \"" + language + "\"");

  const fs::path root = fs::path(Prefs::DataFolder()) / content::kContentRootFolderName;
  if (!CreateFolders(root.string(), &why) || !WriteFile((root / "api_json").string(), *text, &why) ||
      !WriteFile((root / content::kCampaignNamesFileName).string(), content::CampaignNamesJson(*document), &why))
    return Fail(error, why);
  // The legal texts of every language, as the download fetches them.
  for (const auto& [from, to] :
       {std::pair{"termsandConditions", "TermsAndConditions"}, std::pair{"privacypolicy", "PrivacyPolicy"}}) {
    if (!CreateFolders((root / to).string(), &why)) return Fail(error, why);
    for (const char* code : kSampleLanguages) {
      // For example, privacypolicy/ar.txt becomes PrivacyPolicy/ar.txt. One text that can't be
      // read or written ends the whole call.
      const std::optional<Bytes> legal = ReadFile((sample / from / (std::string(code) + ".txt")).string(), &why);
      if (!legal || !WriteFile((root / to / (std::string(code) + ".txt")).string(), *legal, &why))
        return Fail(error, why);
    }
  }
  // The digest is taken over the same bytes that went into api_json, so the two agree.
  Prefs::SetString("CurApiJsonHashSum", Md5Hex(*text));
  Prefs::SetString("DownloadStatus", "Successful");
  Prefs::SetString("SelectedCampaignPrefs", kCampaign);
  Prefs::SetString("SelectedLanguagePrefs", language);
  Prefs::Save();
  return true;
}

}  // namespace flickwell::support
