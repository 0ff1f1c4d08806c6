#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/choice_events.h"

namespace flickwell::content {

// The setting that holds the name of the campaign the player chose (the interface texts read it too).
using shell::kSelectedCampaignPref;

// Where a stored file of one campaign lives: folder/campaign/language/file, or folder/campaign/file for what a
// campaign has in every language (pass no language). An empty file name gives the folder itself.
//
// Campaign names and language codes come from the server, so each must be one folder name of its own (see
// IsSafePathComponent). When one isn't, there is no such place: writers pass the campaign or language over,
// and readers take its files as missing and fall back to the built-in content.
std::optional<std::string> CampaignContentPath(std::string_view folder, std::string_view campaign,
                                               std::optional<std::string_view> language, std::string_view fileName);

// The same for the stored selection, kSelectedCampaignPref and "SelectedLanguagePrefs".
std::optional<std::string> SelectedContentPath(std::string_view folder, std::string_view fileName);
// For what a campaign has in every language, such as its character pictures.
std::optional<std::string> SelectedCampaignPath(std::string_view folder, std::string_view fileName);

}  // namespace flickwell::content
