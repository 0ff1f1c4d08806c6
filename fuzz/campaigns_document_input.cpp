/*
 * Gives the same bytes to the stored-document parser and to the reply reader, and aborts if either
 * refuses without a reason. A reply that reads is reduced by KeptCampaigns, written out, parsed
 * again and compared. The kept campaigns then go through the functions that derive interface
 * texts, text tips and question banks, once per translation, and each result must read back
 * unchanged. Along the way the folders chosen for campaign files and question media are checked to
 * lie under /content.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "content/campaigns_update_data.h"
#include "content/content_paths.h"
#include "content/derived_files.h"
#include "fuzz_inputs.h"
#include "platform/json.h"
#include "quiz/question_bank.h"
#include "shell/ui_text_holder.h"

namespace flickwell::fuzz {
namespace {

using namespace content;

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// A derived file is read back by the record that the game reads it with, and writes the same again.
template <class Record>
void ReadsBack(const char* file, const std::string& text) {
  Record record;
  std::string error;
  if (!ReadJson(text, record, &error)) Fault(std::string(file) + " does not read back: " + error);
  // The comparison is by exact text, so callers must pass text written in the indented style.
  if (WriteJson(record, JsonStyle::Indented) != text) Fault(std::string(file) + " reads back changed");
}

// A place made from a campaign's name and language lies inside its folder, or there is none.
void StaysInside(std::string_view campaign, std::string_view language) {
  const std::string folder = "/content";
  const std::optional<std::string> path = CampaignContentPath(folder, campaign, language, "file.json");
  if (!path) return;
  // The prefix test alone isn't enough: "/content/../x" starts with the folder and still leaves
  // it, so "/../" is refused anywhere. A zero character would end the path early for a function
  // that takes a C string.
  if (path->rfind(folder + "/", 0) != 0 || path->find("/../") != std::string::npos ||
      path->find('\0') != std::string::npos)
    Fault("a campaign's files go to " + *path);
}

}  // namespace

void CampaignsDocumentInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<CampaignsUpdateData> stored = ParseCampaignsDocument(text, &error);
  if (!stored && error.empty()) Fault("the stored document was refused without a reason");
  // Without this, a reason left by the first parser would hide a silent refusal by the second.
  error.clear();
  std::optional<CampaignsUpdateData> reply = ReadCampaignsReply(text, &error);
  if (!reply) {
    if (error.empty()) Fault("the reply was refused without a reason");
    return;
  }

  // Keep what a game of the first campaign's model and game would keep, then store it as the game does.
  std::string model, game;
  if (!reply->campaigns.empty()) {
    // Both values are copied out here because the reply is moved from when it is handed to
    // KeptCampaigns.
    model = reply->campaigns.front().distributionModel;
    if (!reply->campaigns.front().compatibleGames.empty()) game = reply->campaigns.front().compatibleGames.front();
  }
  std::vector<std::string> notes;
  const CampaignsUpdateData kept = KeptCampaigns(std::move(*reply), model, game, &notes);
  const std::string document = WriteJson(kept, JsonStyle::Indented);
  const std::optional<CampaignsUpdateData> again = ParseCampaignsDocument(document, &error);
  if (!again) Fault("the stored document does not read back: " + error);
  if (WriteJson(*again, JsonStyle::Indented) != document) Fault("the stored document reads back changed");

  // The derived files of every campaign and language, as the content manager makes them.
  const QuestionMediaFolders folders{"/content/pictures", "/content/videos"};
  for (const CampaignData& campaign : kept.campaigns) {
    // Slots and table.textContent run in parallel and must have the same length: two interface
    // texts give three slots, with "missing" at position 0 as a name that is put there whatever
    // the campaign holds.
    std::vector<std::string> slots{"missing"};
    for (const UIUpdateData& entry : campaign.userInterfaceTexts) slots.push_back(entry.identifier);
    shell::UIInterfaceText table;
    table.textContent.resize(slots.size());
    // The table and the tips live across the language loop, so each language is filled in over
    // what the one before it left.
    TextTipsHolder tips;
    // The last translation's language serves as the character language. The -1 for a campaign
    // without translations never reaches QuestionBankFor, because the loop below then doesn't run.
    const int characterLanguage =
        campaign.translations.empty() ? -1 : TranslationPosition(campaign, campaign.translations.back().language);
    for (size_t language = 0; language < campaign.translations.size(); ++language) {
      StaysInside(campaign.name, campaign.translations[language].language);
      FillUITexts(campaign, language, slots, table.textContent);
      ReadsBack<shell::UIInterfaceText>("the interface texts", WriteJson(table, JsonStyle::Indented));
      FillTextTips(campaign, language, tips.textTipData);
      ReadsBack<TextTipsHolder>("the text tips", WriteJson(tips, JsonStyle::Indented));
      std::vector<QuestionMedium> media;
      const quiz::Quiz bank = QuestionBankFor(campaign, language, characterLanguage, folders, &media);
      const std::string bankText = WriteJson(bank, JsonStyle::Indented);
      // The bank has two readers to satisfy: ParseQuiz must accept it, and the plain record reader
      // must also give back the same text.
      if (!quiz::ParseQuiz(bankText, &error)) Fault("the question bank does not read back: " + error);
      ReadsBack<quiz::Quiz>("the question bank", bankText);
      for (const QuestionMedium& medium : media)
        if (medium.folder.rfind("/content/", 0) != 0 || medium.folder.find("/../") != std::string::npos)
          Fault("a question's medium goes to " + medium.folder);
    }
  }
}

}  // namespace flickwell::fuzz
