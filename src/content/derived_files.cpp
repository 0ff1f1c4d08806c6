/*
 * Reads the JSON reply, filters its campaigns and turns one campaign at a time into interface
 * texts, text tips and a question bank. A language is given as an index into the campaign's
 * translations; the code found there then picks texts from the translation lists of the single
 * entries, whose order may differ. Category names and question media go by the index itself. The
 * functions share no state: tables, notes and media lists belong to the caller and are carried
 * from call to call.
 */
#include "content/derived_files.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "platform/files.h"
#include "platform/json.h"

namespace flickwell::content {

namespace {

// The reply's root, telling a missing "campaigns" list from an empty one.
struct CampaignsReply {
  std::optional<std::vector<CampaignData>> campaigns;
};
FLICKWELL_RECORD(CampaignsReply, campaigns);

// The first translation in the language wins. The pointer leads into the given vector and holds
// only as long as that vector is left unchanged.
template <class Translation>
const Translation* InLanguage(const std::vector<Translation>& translations, std::string_view language) {
  for (const Translation& translation : translations)
    if (translation.language == language) return &translation;
  return nullptr;
}

}  // namespace

int TranslationPosition(const CampaignData& campaign, std::string_view language) {
  for (size_t i = 0; i < campaign.translations.size(); ++i)
    if (campaign.translations[i].language == language) return static_cast<int>(i);
  return -1;
}

std::optional<int> CharacterCode(std::string_view code) {
  int value = 0;
  const char* end = code.data() + code.size();
  // Parsing must use up the whole string: "12a" stops at the "a" and is refused, as are " 5", "+5"
  // and a number too large for an int. "007" gives 7 and "-3" gives -3.
  auto [stop, fault] = std::from_chars(code.data(), end, value);
  if (code.empty() || fault != std::errc() || stop != end) return std::nullopt;
  return value;
}

void FillUITexts(const CampaignData& campaign, size_t language, const std::vector<std::string>& slotIdentifiers,
                 std::vector<std::optional<Text>>& entries) {
  if (language >= campaign.translations.size()) return;
  const std::string& code = campaign.translations[language].language;
  std::unordered_map<std::string, const UIUpdateData*> firstOf;
  // Of entries with the same identifier the first is kept, since emplace doesn't replace. The map
  // points into the campaign and lives only for this call.
  for (const UIUpdateData& entry : campaign.userInterfaceTexts) firstOf.emplace(entry.identifier, &entry);
  // The table only grows, so entries beyond this campaign's slots stay as they were.
  entries.resize(std::max(entries.size(), slotIdentifiers.size()));
  for (size_t slot = 0; slot < slotIdentifiers.size(); ++slot) {
    auto found = firstOf.find(slotIdentifiers[slot]);
    // Having enough translations and having the right one are separate tests. For index 2 an entry
    // with two translations leaves the slot as it was, while one with three, none of them in the
    // wanted language, sets the slot to null.
    if (found == firstOf.end() || found->second->translations.size() < language + 1) continue;
    const UITranslations* text = InLanguage(found->second->translations, code);
    entries[slot] = text ? std::optional<Text>(text->text) : std::nullopt;
  }
}

void FillTextTips(const CampaignData& campaign, size_t language, std::vector<std::optional<Text>>& entries) {
  // The size is set before the language is checked, so the table has one entry per tip even when
  // the index is out of range.
  entries.resize(campaign.textTips.size());
  if (language >= campaign.translations.size()) return;
  const std::string& code = campaign.translations[language].language;
  for (size_t tip = 0; tip < campaign.textTips.size(); ++tip) {
    const auto& translations = campaign.textTips[tip].translations;
    if (translations.size() < language + 1) continue;
    const TextTipsTranslations* text = InLanguage(translations, code);
    entries[tip] = text ? std::optional<Text>(text->text) : std::nullopt;
  }
}

int CategoryCharacterCode(const CampaignData& campaign, TextView categoryName, int characterLanguage) {
  for (const CharacterUpdateData& character : campaign.characters) {
    const size_t position = characterLanguage < 0 ? 0 : static_cast<size_t>(characterLanguage);
    if (position >= character.translations.size()) continue;
    if (character.translations[position].name != categoryName) continue;
    // A match whose code is no number doesn't end the search; a later character of the same name
    // may still give the code.
    if (std::optional<int> code = CharacterCode(character.code)) return *code;
  }
  return -1;
}

quiz::Quiz QuestionBankFor(const CampaignData& campaign, size_t language, int characterLanguage,
                           const QuestionMediaFolders& folders, std::vector<QuestionMedium>* media) {
  quiz::Quiz bank;
  if (language >= campaign.translations.size()) return bank;
  const std::string& code = campaign.translations[language].language;
  // The category's character is looked up once per category, not once per question.
  std::vector<std::pair<Text, int>> codes;
  // A plain list searched from the front, keyed by the category's name. A result of -1 is
  // remembered as well, so a category without a character isn't searched for again.
  auto characterOf = [&](const Text& category) {
    for (const auto& known : codes)
      if (known.first == category) return known.second;
    codes.emplace_back(category, CategoryCharacterCode(campaign, category, characterLanguage));
    return codes.back().second;
  };

  for (size_t n = 0; n < campaign.questions.size(); ++n) {
    const QuestionsUpdateData& source = campaign.questions[n];
    const QuestionTranslations* text = InLanguage(source.translations, code);
    if (!text) continue;
    quiz::Question question;
    question.id = source.id;
    question.question = text->text;
    // The category name is taken by position, not by language code. With too few translations the
    // question keeps its default category fields, yet its character is still looked up below.
    if (source.category && language < source.category->translations.size()) {
      question.categoryID = source.category->id;
      question.categoryName = source.category->translations[language].name;
    }
    // The lookup uses the category's own name, not the translated one, because characterLanguage
    // alone decides in which language the characters' names are compared.
    question.typeIndex = source.category ? characterOf(source.category->name) : -1;
    question.catgryCode = std::to_string(question.typeIndex);

    // The media come from the translation at the language's position, in that translation's own language.
    if (language < source.translations.size() && IsSafePathComponent(source.translations[language].language)) {
      const QuestionTranslations& own = source.translations[language];
      // The file name is the position in the document, counting questions that were left out. If
      // question 0 has no text in this language, question 1 still gets "1.png".
      const std::string name = std::to_string(n);
      auto add = [&](const std::string& link, const std::string& root, bool video, std::string& path) {
        // Without a link, a root folder or a usable campaign name the path stays unset and nothing
        // is queued, so a path that is set belongs to a medium that has a link.
        if (link.empty() || root.empty() || !IsSafePathComponent(campaign.name)) return;
        const std::string folder = JoinPath(JoinPath(root, campaign.name), own.language);
        path = JoinPath(folder, name + (video ? ".mp4" : ".png"));
        if (media) media->push_back({link, folder, name, video});
      };
      add(own.image, folders.pictures, false, question.spritePath);
      add(own.video, folders.videos, true, question.videoPath);
    }

    for (size_t a = 0; a < source.answers.size(); ++a) {
      const AnswerUpdateData& answer = source.answers[a];
      // When several answers are marked correct, rightAnswer ends up as the position of the last
      // one, while every answer keeps its own mark.
      if (answer.isCorrect) question.rightAnswer = static_cast<int>(a);
      Text shown = answer.answer;
      // The answer's own text stands in when there are too few translations, none in this
      // language, or an empty one.
      if (language < answer.translations.size())
        if (const AnswerTranslations* translated = InLanguage(answer.translations, code);
            translated && !translated->answer.empty())
          shown = translated->answer;
      question.answers.push_back(quiz::Answer{shown, answer.isCorrect});
    }
    bank.questionList.push_back(std::move(question));
  }
  // Questions without a category or a matching character have typeIndex -1 and come before those
  // with codes from 0 up. The sort has to be stable to keep document order: codes 2, -1, 2 for
  // questions 0, 1, 2 give the order 1, 0, 2.
  std::stable_sort(bank.questionList.begin(), bank.questionList.end(),
                   [](const quiz::Question& a, const quiz::Question& b) { return a.typeIndex < b.typeIndex; });
  return bank;
}

CampaignsUpdateData KeptCampaigns(CampaignsUpdateData reply, std::string_view distributionModel,
                                  std::string_view gameName, std::vector<std::string>* notes) {
  auto note = [&](std::string line) {
    if (notes) notes->push_back(std::move(line));
  };
  CampaignsUpdateData kept;
  for (CampaignData& campaign : reply.campaigns) {
    if (campaign.distributionModel != distributionModel) continue;
    if (std::find(campaign.compatibleGames.begin(), campaign.compatibleGames.end(), gameName) ==
        campaign.compatibleGames.end())
      continue;
    // Names are compared only with campaigns already kept, so one made for another game or
    // distribution model doesn't use up its name.
    if (FindCampaign(kept, campaign.name)) {
      note("A second campaign named \"" + campaign.name + "\" is passed over: the first one of that name is kept");
      continue;
    }
    // The predicate runs once per character, so each dropped one is noted once. The campaign's
    // name is still needed here, which is why the campaign is moved out only afterwards.
    std::erase_if(campaign.characters, [&](const CharacterUpdateData& character) {
      if (CharacterCode(character.code)) return false;
      note("The character \"" + ToUtf8(character.name) + "\" of campaign \"" + campaign.name +
           "\" is passed over: its code \"" + character.code + "\" is no number");
      return true;
    });
    kept.campaigns.push_back(std::move(campaign));
  }
  return kept;
}

std::optional<CampaignsUpdateData> ReadCampaignsReply(std::string_view text, std::string* error) {
  CampaignsReply reply;
  std::string reason;
  if (!ReadJson(text, reply, &reason)) {
    if (error) *error = "the reply is no campaigns document: " + reason;
    return std::nullopt;
  }
  // An empty list passes and gives a document without campaigns; only a missing one is an error.
  if (!reply.campaigns) {
    if (error) *error = "the reply is no campaigns document: it has no \"campaigns\" list";
    return std::nullopt;
  }
  return CampaignsUpdateData{std::move(*reply.campaigns)};
}

}  // namespace flickwell::content
