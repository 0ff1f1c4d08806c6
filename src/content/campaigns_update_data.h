#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace flickwell::content {

// The campaigns document of the web API, record by record. Every key is the field's name and the fields
// are written in the order listed. Keys that we don't know are dropped on reading, so the stored file holds
// exactly what the game uses. Names, codes and links are UTF-8; what a player reads is Text.

struct CampaignTranslations {
  std::string language;  // "en", "ar", ...
  Text name;
  Text description;
  std::string logo;  // links: absolute, or empty when there is no such picture or video
  std::string backgroundImage;
  std::string splashScreenImage;
  std::string tutorBonusGameImage;
  std::string backgroundVideo;
  std::string serverTutorialVideo;
  std::string clientTutorialVideo;
};
FLICKWELL_RECORD(CampaignTranslations, language, name, description, logo, backgroundImage, splashScreenImage,
                 tutorBonusGameImage, backgroundVideo, serverTutorialVideo, clientTutorialVideo);

struct CharacterTranslations {
  std::string language;
  Text name;
  Text description;
};
FLICKWELL_RECORD(CharacterTranslations, language, name, description);

// One character, which stands for one quiz category.
struct CharacterUpdateData {
  Text name;
  std::string code;  // the category code, 1-based, as decimal text
  std::string image;
  std::vector<CharacterTranslations> translations;
};
FLICKWELL_RECORD(CharacterUpdateData, name, code, image, translations);

struct QuestionTranslations {
  std::string language;
  Text text;
  std::string image;
  std::string video;
};
FLICKWELL_RECORD(QuestionTranslations, language, text, image, video);

struct NameTranslation {
  std::string language;
  Text name;
};
FLICKWELL_RECORD(NameTranslation, language, name);

struct CategoryAPI {
  int id = 0;
  Text name;
  std::vector<NameTranslation> translations;
};
FLICKWELL_RECORD(CategoryAPI, id, name, translations);

struct AnswerTranslations {
  std::string language;
  Text answer;
};
FLICKWELL_RECORD(AnswerTranslations, language, answer);

struct AnswerUpdateData {
  Text answer;  // shown in a language that has no text of its own
  bool isCorrect = false;
  std::vector<AnswerTranslations> translations;
};
FLICKWELL_RECORD(AnswerUpdateData, answer, isCorrect, translations);

struct QuestionsUpdateData {
  int id = 0;
  Text question;
  std::vector<QuestionTranslations> translations;
  // Some questions come without one; whoever needs the category tests for it.
  std::optional<CategoryAPI> category;
  std::vector<AnswerUpdateData> answers;
};
FLICKWELL_RECORD(QuestionsUpdateData, id, question, translations, category, answers);

struct UITranslations {
  std::string language;
  Text text;
};
FLICKWELL_RECORD(UITranslations, language, text);

// One interface text, matched by identifier against the slots of the interface text table.
struct UIUpdateData {
  std::string identifier;
  std::vector<UITranslations> translations;
};
FLICKWELL_RECORD(UIUpdateData, identifier, translations);

struct TextTipsTranslations {
  std::string language;
  Text text;
};
FLICKWELL_RECORD(TextTipsTranslations, language, text);

struct TextTipsUpdateData {
  Text text;
  std::vector<TextTipsTranslations> translations;
};
FLICKWELL_RECORD(TextTipsUpdateData, text, translations);

struct VideoTipsTranslations {
  std::string language;
  std::string video;
};
FLICKWELL_RECORD(VideoTipsTranslations, language, video);

struct VideoTipsUpdateData {
  Text name;
  std::vector<VideoTipsTranslations> translations;
};
FLICKWELL_RECORD(VideoTipsUpdateData, name, translations);

struct ImageTipsTranslations {
  std::string language;
  std::string image;
};
FLICKWELL_RECORD(ImageTipsTranslations, language, image);

struct ImageTipsUpdateData {
  Text name;
  std::vector<ImageTipsTranslations> translations;
};
FLICKWELL_RECORD(ImageTipsUpdateData, name, translations);

// One campaign: content made for a customer or a topic, in one or more languages.
struct CampaignData {
  int id = 0;
  // Unique within a document: it keys the selection setting, the names file and the content folders.
  std::string name;
  bool adsActive = false;
  std::string voicesBundleLink;
  bool isVoiceChatAvailable = false;
  std::string distributionModel;  // "B2B" or "B2C", see DistributionModelName
  std::vector<std::string> compatibleGames;
  // The first one is the language a fresh selection starts with.
  std::vector<CampaignTranslations> translations;
  std::vector<CharacterUpdateData> characters;
  std::vector<TextTipsUpdateData> textTips;
  std::vector<VideoTipsUpdateData> videoTips;
  std::vector<ImageTipsUpdateData> imageTips;
  std::vector<UIUpdateData> userInterfaceTexts;
  std::vector<QuestionsUpdateData> questions;
};
FLICKWELL_RECORD(CampaignData, id, name, adsActive, voicesBundleLink, isVoiceChatAvailable, distributionModel,
                 compatibleGames, translations, characters, textTips, videoTips, imageTips, userInterfaceTexts,
                 questions);

// The root. The order of the campaigns is the server's: the first one is the default selection.
struct CampaignsUpdateData {
  std::vector<CampaignData> campaigns;
};
FLICKWELL_RECORD(CampaignsUpdateData, campaigns);

// The file of text tips derived for one campaign and language; an entry is null where the tip has no text.
struct TextTipsHolder {
  std::vector<std::optional<Text>> textTipData;
};
FLICKWELL_RECORD(TextTipsHolder, textTipData);

enum class DistributionModel { B2B = 0, B2C = 1 };

// Campaigns carry their model by this name.
constexpr std::string_view DistributionModelName(DistributionModel model) {
  return model == DistributionModel::B2C ? "B2C" : "B2B";
}

// The stored document "api_json", or nothing when the text isn't one (the reason then goes to `error`).
std::optional<CampaignsUpdateData> ParseCampaignsDocument(std::string_view text, std::string* error = nullptr);

// The first campaign of that name, or null.
const CampaignData* FindCampaign(const CampaignsUpdateData& document, std::string_view name);

}  // namespace flickwell::content
