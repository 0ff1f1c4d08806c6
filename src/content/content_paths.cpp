/*
 * Builds the paths of stored campaign files and gives nothing when the folder is empty or a
 * campaign or language can't be a folder name. The two functions for the stored selection read the
 * settings anew on each call and leave the checks to CampaignContentPath.
 */
#include "content/content_paths.h"

#include "platform/files.h"
#include "platform/prefs.h"

namespace flickwell::content {

std::optional<std::string> CampaignContentPath(std::string_view folder, std::string_view campaign,
                                               std::optional<std::string_view> language, std::string_view fileName) {
  // Without a content folder (the paths aren't built yet) a relative path would point anywhere.
  if (folder.empty() || !IsSafePathComponent(campaign)) return std::nullopt;
  if (language && !IsSafePathComponent(*language)) return std::nullopt;
  std::string path = JoinPath(folder, campaign);
  if (language) path = JoinPath(path, *language);
  if (!fileName.empty()) path = JoinPath(path, fileName);
  return path;
}

std::optional<std::string> SelectedContentPath(std::string_view folder, std::string_view fileName) {
  const std::string language = Prefs::GetString("SelectedLanguagePrefs");
  // The language is passed even when the setting is empty, so it has to pass the name check;
  // SelectedCampaignPath passes none, which skips both the check and the folder level.
  return CampaignContentPath(folder, Prefs::GetString(content::kSelectedCampaignPref), std::string_view(language),
                             fileName);
}

std::optional<std::string> SelectedCampaignPath(std::string_view folder, std::string_view fileName) {
  return CampaignContentPath(folder, Prefs::GetString(content::kSelectedCampaignPref), std::nullopt, fileName);
}

}  // namespace flickwell::content
