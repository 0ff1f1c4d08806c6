#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/campaigns_update_data.h"
#include "quiz/quiz.h"

// The files derived from the campaigns document, one per campaign and language, as plain data: the interface
// texts, the text tips and the question bank. The content manager writes them; "language i" of a campaign is
// always the language of its i-th translation.
namespace flickwell::content {

// The position of the first translation of the campaign in that language, or -1.
int TranslationPosition(const CampaignData& campaign, std::string_view language);

// A character code as the number it stands for, or nothing when it is no decimal number.
std::optional<int> CharacterCode(std::string_view code);

// Sets each slot's entry to the slot's text in language i; a slot that the campaign lacks, or whose entry has
// fewer than i + 1 translations, keeps what `entries` held (one table serves a whole run of the writer).
void FillUITexts(const CampaignData& campaign, size_t language, const std::vector<std::string>& slotIdentifiers,
                 std::vector<std::optional<Text>>& entries);

// Each text tip in language i, in the order of the campaign's tips. A tip with too few translations keeps
// what `entries` held for it (the previous language's text, or null).
void FillTextTips(const CampaignData& campaign, size_t language, std::vector<std::optional<Text>>& entries);

// The code of the character that pictures a category: the first character whose translation at
// `characterLanguage` (its first one when that is -1) is named like the category. -1 when none is.
int CategoryCharacterCode(const CampaignData& campaign, TextView categoryName, int characterLanguage);

// A picture or video of a question, to be fetched into `folder` as `fileName`.
struct QuestionMedium {
  std::string link;
  std::string folder;
  std::string fileName;  // the question's position, without extension
  bool video = false;
};

// Where the question media of a campaign live: folder/campaign/language.
struct QuestionMediaFolders {
  std::string pictures;
  std::string videos;
};

// The question bank of language k: each question that has a text in that language, with its category, the
// character code that pictures it, the paths of its media and its answers, ordered by character code (document
// order within a code). The media that the paths name are added to `media`.
quiz::Quiz QuestionBankFor(const CampaignData& campaign, size_t language, int characterLanguage,
                           const QuestionMediaFolders& folders, std::vector<QuestionMedium>* media);

// The campaigns that the game keeps from a reply: made for this distribution model and game, the first of
// each name, and without characters whose code is no number. What is dropped is said in `notes`.
CampaignsUpdateData KeptCampaigns(CampaignsUpdateData reply, std::string_view distributionModel,
                                  std::string_view gameName, std::vector<std::string>* notes);

// The reply as a campaigns document, or nothing (with the reason in `error`) when it is none: not JSON, not
// an object with a "campaigns" list, or of the wrong kinds.
std::optional<CampaignsUpdateData> ReadCampaignsReply(std::string_view text, std::string* error);

}  // namespace flickwell::content
