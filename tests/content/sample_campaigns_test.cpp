/*
 * Checks the sample campaigns as plain data, with no device or network: the document is parsed
 * once and two of its campaigns are looked up by name. The language list of "starlight" is pinned
 * first and then serves as the measure for the lists of translations under it, while links are
 * resolved against the sample folder and must lead to real files. "numberpark" comes last as the
 * contrasting case, with one language and with adverts and voice chat off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "content/campaigns_update_data.h"
#include "platform/files.h"
#include "platform/json.h"

namespace flickwell::content {
namespace {

namespace fs = std::filesystem;

const fs::path& Sample() {
  // Found from the running program, not the working directory: a program at /build/bin/tests gives
  // /build/campaigns. canonical resolves the /proc link and throws if the folder is absent.
  static const fs::path sample = fs::canonical("/proc/self/exe").parent_path().parent_path() / "campaigns";
  return sample;
}

// The result refers into the document, which must outlive it. With two campaigns of one name the
// first is returned.
const CampaignData& Find(const CampaignsUpdateData& document, const std::string& name) {
  for (const CampaignData& campaign : document.campaigns)
    if (campaign.name == name) return campaign;
  // A reference has no value for "not found"; the exception ends the test and names the campaign.
  throw std::runtime_error("the sample has no campaign " + name);
}

// A link of the sample, relative to its folder, names a file that is there.
void ExpectFile(const std::string& link, const std::string& what) {
  // An empty link fails too, since it resolves to the sample folder itself, which is not a regular
  // file.
  EXPECT_TRUE(fs::is_regular_file(Sample() / link)) << what << ": " << link;
}

// A teacher's class uses the sample as it stands, in any of its languages: nothing may be left untranslated.
TEST(SampleCampaigns, StarlightHasEveryTextInItsFiveLanguagesAndAdvertsOfEachKind) {
  const std::optional<Bytes> text = ReadFile((Sample() / "campaigns.json").string());
  ASSERT_TRUE(text);
  std::string error;
  const std::optional<CampaignsUpdateData> document = ParseCampaignsDocument(*text, &error);
  ASSERT_TRUE(document) << error;
  const CampaignData& starlight = Find(*document, "starlight");
  std::vector<std::string> languages;
  for (const CampaignTranslations& translation : starlight.translations) languages.push_back(translation.language);
  // The order counts as well as the set, because expectAll compares by index. It stops the test
  // here, before a wrong list could be used as the measure.
  ASSERT_EQ(languages, (std::vector<std::string>{"en", "ar", "bg", "ro", "ru"}));
  EXPECT_TRUE(starlight.adsActive);
  EXPECT_TRUE(starlight.isVoiceChatAvailable);
  EXPECT_EQ(starlight.characters.size(), 6u);
  EXPECT_GE(starlight.questions.size(), 36u);

  // Each list pairs its i-th translation with the campaign's i-th language.
  auto expectAll = [&](const auto& translations, auto textOf, const std::string& what) {
    // Inside the lambda this leaves only the lambda: a list of the wrong length is reported, its
    // loop is skipped so that no index runs past the end, and the test goes on with the next list.
    ASSERT_EQ(translations.size(), languages.size()) << what;
    for (size_t i = 0; i < languages.size(); ++i) {
      EXPECT_EQ(translations[i].language, languages[i]) << what;
      EXPECT_FALSE(textOf(translations[i]).empty()) << what << " in " << languages[i];
    }
  };
  std::vector<std::string> slots;
  // The game's slot list, as the build makes it from resources/texts.tsv.
  const fs::path built = fs::canonical("/proc/self/exe").parent_path().parent_path() / "resources/Quiz/UISlots.json";
  ASSERT_TRUE(ReadJson(ReadFile(built.string()).value_or(""), slots));
  // With no slots the loop below would pass without having checked anything.
  ASSERT_FALSE(slots.empty());
  for (const std::string& slot : slots) {
    // The first entry with the slot's identifier is the one checked; later duplicates are passed
    // over.
    const UIUpdateData* found = nullptr;
    for (const UIUpdateData& entry : starlight.userInterfaceTexts)
      if (entry.identifier == slot && !found) found = &entry;
    // Ends the test before the null pointer would be used below.
    ASSERT_TRUE(found) << "no interface text for the slot " << slot;
    expectAll(
        found->translations, [](const UITranslations& t) { return t.text; }, slot);
  }
  for (const CampaignTranslations& translation : starlight.translations) {
    EXPECT_FALSE(translation.name.empty()) << translation.language;
    for (const std::string& link : {translation.logo, translation.backgroundImage, translation.splashScreenImage})
      ExpectFile(link, "artwork");
  }
  for (const CharacterUpdateData& character : starlight.characters) {
    expectAll(
        character.translations, [](const CharacterTranslations& t) { return t.name; }, "character " + character.code);
    ExpectFile(character.image, "character " + character.code);
  }
  // Counted per question, so a picture shared by two questions counts twice.
  int pictures = 0, videos = 0;
  for (const QuestionsUpdateData& question : starlight.questions) {
    const std::string what = "question " + std::to_string(question.id);
    expectAll(
        question.translations, [](const QuestionTranslations& t) { return t.text; }, what);
    // The category is optional in the data, so its presence is settled before it is dereferenced.
    ASSERT_TRUE(question.category) << what;
    expectAll(
        question.category->translations, [](const NameTranslation& t) { return t.name; }, what);
    // Answers flagged false, true, false add up to 1 and pass; no right answer, or two, fails.
    int right = 0;
    for (const AnswerUpdateData& answer : question.answers) {
      expectAll(
          answer.translations, [](const AnswerTranslations& t) { return t.answer; }, what);
      right += answer.isCorrect ? 1 : 0;
    }
    EXPECT_EQ(right, 1) << what;
    // Media are looked up in the first translation, which is the English one by the order pinned
    // above. An empty link is allowed here and means the question has no such medium.
    const QuestionTranslations& first = question.translations.front();
    if (!first.image.empty()) ExpectFile(first.image, what);
    if (!first.video.empty()) ExpectFile(first.video, what);
    pictures += first.image.empty() ? 0 : 1;
    videos += first.video.empty() ? 0 : 1;
  }
  EXPECT_GE(pictures, 3);
  EXPECT_GE(videos, 1);

  // Adverts: one of each kind in every language, with media that is there.
  ASSERT_FALSE(starlight.textTips.empty());
  ASSERT_FALSE(starlight.imageTips.empty());
  ASSERT_FALSE(starlight.videoTips.empty());
  for (const TextTipsUpdateData& tip : starlight.textTips)
    expectAll(
        tip.translations, [](const TextTipsTranslations& t) { return t.text; }, "text tip");
  // Unlike a question's picture, an advert's link may not be empty, and the file is looked for in
  // each language.
  for (const ImageTipsUpdateData& tip : starlight.imageTips) {
    expectAll(
        tip.translations, [](const ImageTipsTranslations& t) { return t.image; }, "image tip");
    for (const ImageTipsTranslations& t : tip.translations) ExpectFile(t.image, "image tip");
  }
  for (const VideoTipsUpdateData& tip : starlight.videoTips) {
    expectAll(
        tip.translations, [](const VideoTipsTranslations& t) { return t.video; }, "video tip");
    for (const VideoTipsTranslations& t : tip.translations) ExpectFile(t.video, "video tip");
  }
  // The voice-overs of every language are published beside the campaigns.
  for (const std::string& language : languages)
    ExpectFile("distancelearning/voicesbundlesstorage/" + language + "/voices", "voice-overs");

  const CampaignData& numbers = Find(*document, "numberpark");
  EXPECT_FALSE(numbers.adsActive);
  EXPECT_FALSE(numbers.isVoiceChatAvailable);
  // Stops the test before the index below could reach into an empty list.
  ASSERT_EQ(numbers.translations.size(), 1u);
  EXPECT_EQ(numbers.translations[0].language, "en");
}

}  // namespace
}  // namespace flickwell::content
