/*
 * Pins down the two JSON forms of the campaigns: the document parsed from the server's reply and
 * written back for storage, and the small file that maps campaign names to ids. Parsing is lenient
 * about missing and unknown keys but refuses a value of the wrong kind, with an error text. The
 * names file is made from a parsed document and queried by name, and a lookup that can't be
 * answered gives no id instead of an error.
 */
#include "content/campaigns_update_data.h"

#include <gtest/gtest.h>

#include "content/campaign_names_file.h"

namespace flickwell::content {
namespace {

// One of everything, as the server sends it: keys in its own order, and keys the game doesn't know.
constexpr std::string_view kReply = R"({
  "total": 1,
  "campaigns": [{
    "questions": [{
      "id": 12, "question": "Q", "difficulty": 3,
      "translations": [{"language": "ar", "text": "س", "image": "https://x/q.png", "video": ""}],
      "category": {"id": 4, "name": "Birds", "translations": [{"language": "ar", "name": "طيور"}]},
      "answers": [{"answer": "A", "isCorrect": true, "translations": [{"language": "ar", "answer": "أ"}]}]
    }],
    "name": "Lumbrook", "id": 3, "owner": "someone",
    "adsActive": true, "voicesBundleLink": "https://x/voices", "isVoiceChatAvailable": true,
    "distributionModel": "B2C", "compatibleGames": ["Hourfall"],
    "translations": [{"language": "ar", "name": "لمبروك", "description": "d", "logo": "https://x/l.png",
      "backgroundImage": "", "splashScreenImage": "", "tutorBonusGameImage": "", "backgroundVideo": "",
      "serverTutorialVideo": "", "clientTutorialVideo": "", "colour": "red"}],
    "characters": [{"name": "Owl", "code": "2", "image": "https://x/owl.png",
      "translations": [{"language": "ar", "name": "بومة", "description": ""}]}],
    "textTips": [{"text": "T", "translations": [{"language": "ar", "text": "ت"}]}],
    "videoTips": [{"name": "V", "translations": [{"language": "ar", "video": "https://x/v.mp4"}]}],
    "imageTips": [{"name": "I", "translations": [{"language": "ar", "image": "https://x/i.png"}]}],
    "userInterfaceTexts": [{"identifier": "nameTxt", "translations": [{"language": "ar", "text": "الاسم"}]}]
  }]
})";

// The reply puts "questions" before "name" and "id", yet the stored text starts with the id and
// ends with the questions. The keys "total", "owner", "difficulty" and "colour" are gone, while
// known keys with empty values are still written.
TEST(CampaignsDocument, StoresTheRepliesRecordsInMemberOrderWithoutUnknownKeys) {
  std::string error;
  const auto document = ParseCampaignsDocument(kReply, &error);
  ASSERT_TRUE(document) << error;
  const std::string stored = WriteJson(*document);
  EXPECT_EQ(stored,
            R"({"campaigns":[{"id":3,"name":"Lumbrook","adsActive":true,"voicesBundleLink":"https://x/voices",)"
            R"("isVoiceChatAvailable":true,"distributionModel":"B2C","compatibleGames":["Hourfall"],)"
            R"("translations":[{"language":"ar","name":"لمبروك","description":"d","logo":"https://x/l.png",)"
            R"("backgroundImage":"","splashScreenImage":"","tutorBonusGameImage":"","backgroundVideo":"",)"
            R"("serverTutorialVideo":"","clientTutorialVideo":""}],)"
            R"("characters":[{"name":"Owl","code":"2","image":"https://x/owl.png",)"
            R"("translations":[{"language":"ar","name":"بومة","description":""}]}],)"
            R"("textTips":[{"text":"T","translations":[{"language":"ar","text":"ت"}]}],)"
            R"("videoTips":[{"name":"V","translations":[{"language":"ar","video":"https://x/v.mp4"}]}],)"
            R"("imageTips":[{"name":"I","translations":[{"language":"ar","image":"https://x/i.png"}]}],)"
            R"("userInterfaceTexts":[{"identifier":"nameTxt","translations":[{"language":"ar","text":"الاسم"}]}],)"
            R"("questions":[{"id":12,"question":"Q",)"
            R"("translations":[{"language":"ar","text":"س","image":"https://x/q.png","video":""}],)"
            R"("category":{"id":4,"name":"Birds","translations":[{"language":"ar","name":"طيور"}]},)"
            R"("answers":[{"answer":"A","isCorrect":true,"translations":[{"language":"ar","answer":"أ"}]}]}]}]})");

  // The stored file reads back as the same records.
  const auto again = ParseCampaignsDocument(WriteJson(*document, JsonStyle::Indented));
  // The indented text is parsed and written compactly again, so a difference could come from the
  // records alone and not from white space.
  ASSERT_TRUE(again);
  EXPECT_EQ(WriteJson(*again), stored);
}

// An absent number reads as 0, an absent flag as false and an absent list as empty. A null text
// counts as an empty one, so code that reads a campaign needn't tell null from missing.
TEST(CampaignsDocument, MissingKeysLeaveEmptyListsAndNoCategory) {
  const auto document =
      ParseCampaignsDocument(R"({"campaigns":[{"name":"Bare","questions":[{"id":1,"question":null}]}]})");
  ASSERT_TRUE(document);
  const CampaignData& campaign = document->campaigns.at(0);
  EXPECT_EQ(campaign.id, 0);
  EXPECT_FALSE(campaign.adsActive);
  EXPECT_TRUE(campaign.compatibleGames.empty());
  EXPECT_TRUE(campaign.translations.empty());
  const QuestionsUpdateData& question = campaign.questions.at(0);
  EXPECT_EQ(question.question, u"");
  // The category is the exception among the absent members: it stays unset, so readers must check
  // it before use.
  EXPECT_FALSE(question.category);
  EXPECT_TRUE(question.answers.empty());
}

// The refused texts are an empty one, broken JSON, an object where the list belongs, an id given
// as text, and a list at the top. One wrong value deep inside refuses the whole document.
TEST(CampaignsDocument, RefusesTextsThatAreNotTheDocument) {
  for (std::string_view text : {"", "{not json", R"({"campaigns":{}})", R"({"campaigns":[{"id":"3"}]})", "[]"}) {
    // Declared inside the loop: a message left by the case before would otherwise hide a refusal
    // that gives no reason.
    std::string error;
    EXPECT_FALSE(ParseCampaignsDocument(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(CampaignNamesFile, MapsNamesToIdsInDocumentOrderAndTheFirstOfTwoNamesWins) {
  CampaignsUpdateData document;
  const struct {
    const char* name;
    // "B" comes twice, with 7 and then 9, and "B" precedes "A", so both a sorted result and a
    // later id that overwrites the first would show up.
    int id;
  } campaigns[] = {{"B", 7}, {"A", 3}, {"B", 9}};
  for (const auto& entry : campaigns) {
    CampaignData campaign;
    campaign.name = entry.name;
    campaign.id = entry.id;
    document.campaigns.push_back(campaign);
  }
  const std::string text = CampaignNamesJson(document);
  EXPECT_EQ(text, R"({"B":7,"A":3})");

  // Names match by exact case, so "a" doesn't find "A". An id stored as text, a list instead of an
  // object and an empty file each give no id.
  const struct {
    std::string_view text, name;
    std::optional<int> id;
  } cases[] = {{text, "A", 3},
               {text, "B", 7},
               {text, "a", std::nullopt},
               {text, "C", std::nullopt},
               {"", "A", std::nullopt},
               {R"({"A":"3"})", "A", std::nullopt},
               {"[1]", "A", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(CampaignIdInNamesJson(c.text, c.name), c.id) << c.text << " " << c.name;
}

}  // namespace
}  // namespace flickwell::content
