#pragma once

#include <string>

#include "platform/scene.h"

namespace flickwell::shell {

// The setting that holds the name of the campaign the player has picked.
inline constexpr char kSelectedCampaignPref[] = "SelectedCampaignPrefs";

// The player's choice of language and of campaign. The content menu raises them (its manager names them
// onLangChanged and onCampaignChanged); the interface texts and the right-to-left fixers hear them here,
// on the floor below the content.
struct ChoiceEvents {
  // Raised with the new language code after the player has picked a language.
  static inline Event<std::string> languageChanged;
  // Raised with the campaign's name after the player has picked a campaign, the choice is stored and the
  // language has been reset to the campaign's first offered one.
  static inline Event<std::string> campaignChanged;
};

}  // namespace flickwell::shell
