// The files derived from the campaigns document, one per campaign and language.
#include <algorithm>
#include <chrono>

#include "content/content_paths.h"
#include "content/derived_files.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {

namespace {

// A large campaign is written over several frames, so that the progress bar keeps moving.
constexpr auto kWorkPerFrame = std::chrono::milliseconds(12);
// The question step moves the bar from here, by the share of questions and languages written.
constexpr float kQuestionsProgressFrom = 0.55f;
// The step ends at 0.55 + 0.2 = 0.75; with half of the work done the bar stands at 0.65.
constexpr float kQuestionsProgressSpan = 0.2f;

// Kept per device, so devices running in one process can have different settings. Each FrameBudget
// reads it anew at every question.
DeviceLocal<int> filesPerFrame;  // 0: by the time spent

// Tells a writer when to let a frame pass. A writer makes one for its whole run and asks it once
// after each file; asking has a side effect, since it counts the file or restarts the clock.
class FrameBudget {
 public:
  bool Spent() {
    // With 3 files a frame this is true after the 3rd, 6th and 9th file, and the clock is never
    // consulted.
    if (const int files = *filesPerFrame; files > 0) return ++written % files == 0;
    auto now = std::chrono::steady_clock::now();
    // A false answer leaves the start time alone, so the times of several files add up: at 5 ms
    // each, the third brings 15 ms and ends the frame's share.
    if (now - since < kWorkPerFrame) return false;
    since = now;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
  int written = 0;
};

// The readers repair a missing folder by running its writer, and look again: the folder must be there
// afterwards, or they would ask again on every frame.
void MakeFolder(const std::string& path) {
  std::string error;
  if (!path.empty() && !CreateFolders(path, &error)) Log::Error(error);
}

// The text holder names the built-in table; the fixed path stands in when no holder is alive.
std::string BuiltInTextTable() {
  shell::UITextHolder* texts = shell::UITextHolder::Instance.Get();
  return texts ? texts->jsonFilePathInResources : std::string("Quiz/UIText");
}

// The order matters: an identifier's position here is its slot's position in the written table.
// Without a text holder the list is empty, and so are the tables.
std::vector<std::string> SlotIdentifiers() {
  std::vector<std::string> identifiers;
  if (shell::UITextHolder* texts = shell::UITextHolder::Instance.Get())
    for (const shell::UITextField& slot : texts->allText) identifiers.push_back(slot.uiTextIdentifiers);
  return identifiers;
}

// Writes one derived file with its folders; a failure is logged and kept for the download to end on.
bool WriteDerived(UpdateAPIManager& manager, const std::string& path, const std::string& text) {
  std::string error;
  // The folder is everything before the last slash: "a/b/UIText.json" gives "a/b".
  const std::string folder = path.substr(0, path.find_last_of('/'));
  if (CreateFolders(folder, &error) && WriteFile(path, text, &error)) return true;
  Log::Error("A content file can't be written: " + error);
  // The first failure is the one kept; later ones appear in the log alone. The writers go on with
  // their remaining files either way.
  if (manager.derivedFileFailure.empty()) manager.derivedFileFailure = error;
  return false;
}

}  // namespace

void UpdateAPIManager::WriteSoManyFilesAFrame(int files) { *filesPerFrame = files; }

Routine UpdateAPIManager::SaveUITextToJsonFile(std::optional<CampaignsUpdateData> campaignData) {
  MakeFolder(uiTextJsonFilePath);
  if (campaignData) {
    FrameBudget budget;
    // Taken once, before the routine first waits, so every table of this run has the same slots in
    // the same order even if the holder changes between frames.
    const std::vector<std::string> slots = SlotIdentifiers();
    // Each campaign's table starts from the built-in texts: a slot that the campaign leaves out shows the
    // built-in text, never an empty label nor the text of the campaign written before it. Within a campaign a
    // language keeps what the language before it had for a slot that it lacks.
    shell::UIInterfaceText builtInTable;
    if (std::optional<std::string> builtIn = BuiltInResources::Text(BuiltInTextTable()))
      ReadJson(*builtIn, builtInTable);
    // Gives the table exactly one entry per slot: surplus built-in entries are dropped, and
    // missing ones, or all of them when the resource can't be found, are added with default
    // values.
    builtInTable.textContent.resize(slots.size());
    for (const CampaignData& campaign : campaignData->campaigns) {
      shell::UIInterfaceText table = builtInTable;
      for (size_t language = 0; language < campaign.translations.size(); ++language) {
        // This comes before the path is checked, so a language that can't be stored still passes
        // its texts on to the languages after it.
        FillUITexts(campaign, language, slots, table.textContent);
        const std::optional<std::string> path =
            CampaignContentPath(uiTextJsonFilePath, campaign.name,
                                std::string_view(campaign.translations[language].language), uiInteraceTextFileName);
        if (!path) {
          Log::Warning("No interface texts are stored for campaign \"{}\" in \"{}\": neither may be a folder name",
                       campaign.name, campaign.translations[language].language);
          continue;
        }
        WriteDerived(*this, *path, WriteJson(table, JsonStyle::Indented));
        if (budget.Spent()) co_await NextFrame{};
      }
    }
  }
  co_await NextFrame{};
}

Routine UpdateAPIManager::SaveTextTips(std::optional<CampaignsUpdateData> campaignData) {
  MakeFolder(textTipsPath);
  if (campaignData) {
    FrameBudget budget;
    for (const CampaignData& campaign : campaignData->campaigns) {
      // One holder serves all the languages of a campaign and is made anew for the next, so no tip
      // of one campaign can reach another's files.
      TextTipsHolder tips;
      for (size_t language = 0; language < campaign.translations.size(); ++language) {
        FillTextTips(campaign, language, tips.textTipData);
        const std::optional<std::string> path = CampaignContentPath(
            textTipsPath, campaign.name, std::string_view(campaign.translations[language].language), textTipsFileName);
        if (!path) continue;
        WriteDerived(*this, *path, WriteJson(tips, JsonStyle::Indented));
        if (budget.Spent()) co_await NextFrame{};
      }
    }
  }
  co_await NextFrame{};
}

int UpdateAPIManager::GetQuestTypeIndex(const CampaignData& campaign, TextView catgryName, int characterLanguage) {
  return CategoryCharacterCode(campaign, catgryName, characterLanguage);
}

Routine UpdateAPIManager::SaveQuestionsToJsonFile(std::optional<CampaignsUpdateData> campaignData, bool hardUpdate) {
  MakeFolder(quizJsonFilePath);
  if (campaignData) {
    FrameBudget budget;
    questionDownloadCounter = 0;
    // The total counts each question once per language: 10 questions in 3 languages make 30, and
    // every language finished adds 10, which moves the bar from 0.55 to about 0.62 after the
    // first.
    totalNumOfQuestion = 0;
    for (const CampaignData& campaign : campaignData->campaigns)
      totalNumOfQuestion += static_cast<int>(campaign.questions.size() * campaign.translations.size());
    const QuestionMediaFolders folders{questionImagesPath, questionVideosPath};

    // Emptied first, so that campaigns no longer in the document leave no categories behind.
    categoriesByCampaigns.clear();
    for (const CampaignData& campaign : campaignData->campaigns) {
      Log::Info("Campaign Downloading Now : " + campaign.name);
      // Categories meet their characters through the characters' names in the selected language.
      const int characterLanguage = TranslationPosition(campaign, Prefs::GetString("SelectedLanguagePrefs"));
      // The lookup creates the entry, so a campaign without questions is listed too, with no
      // categories.
      std::vector<Text>& pictured = categoriesByCampaigns[campaign.name];
      for (const QuestionsUpdateData& question : campaign.questions) {
        if (!question.category ||
            std::find(pictured.begin(), pictured.end(), question.category->name) != pictured.end())
          continue;
        pictured.push_back(question.category->name);
        // A category without a character is reported but stays in the list, and its questions are
        // still written.
        if (GetQuestTypeIndex(campaign, question.category->name, characterLanguage) < 0)
          Log::Error(
              "!!!!!!!!!!!! Error: Something wrong with the character translation on API Server !!!!!!!!!!!! "
              "(category \"{}\" of campaign \"{}\")",
              ToUtf8(question.category->name), campaign.name);
      }
      for (size_t language = 0; language < campaign.translations.size(); ++language) {
        const CampaignTranslations& translation = campaign.translations[language];
        Log::Info("Campaign Name : " + campaign.name + "\tLanguage : " + translation.language);
        std::vector<QuestionMedium> media;
        quiz::Quiz bank = QuestionBankFor(campaign, language, characterLanguage, folders, &media);

        for (const QuestionMedium& medium : media) {
          // A reference to the component's own flag, not a copy. The first medium of a kind
          // creates the missing folder, after which the folder test no longer holds; the flag left
          // set is what lets the later media of that kind be downloaded as well.
          bool& canDownload = medium.video ? canDownloadQuestVideos : canDownloadQuestImages;
          if (!FolderExists(medium.folder)) {
            MakeFolder(medium.folder);
            canDownload = true;
          }
          // A normal update fetches question media only for a kind whose flag is set; a hard
          // update fetches them all.
          if (!hardUpdate && !canDownload) continue;
          Log::Info("Downloading Question {} with {} Update : {}", medium.video ? "Video" : "Image",
                    hardUpdate ? "Hard" : "Normal", medium.fileName);
          // Media are fetched one at a time, and the language's question file is written after the
          // last of them has been tried.
          if (medium.video)
            co_await StartRoutine(DownloadVideo(medium.link, medium.fileName, medium.folder + "/"));
          else
            co_await StartRoutine(DownloadImage(medium.link, medium.fileName, medium.folder + "/"));
        }

        // Counted before the path check, so a language that can't be stored still moves the bar
        // and the step can reach its end.
        questionDownloadCounter += static_cast<int>(campaign.questions.size());
        // Outside a download the bar is left alone. The test of the total prevents a division by
        // zero when no campaign has questions.
        if (isDownloadingNow && totalNumOfQuestion > 0)
          UpdateDownloadProgress(kQuestionsProgressFrom + kQuestionsProgressSpan *
                                                              static_cast<float>(questionDownloadCounter) /
                                                              static_cast<float>(totalNumOfQuestion));
        const std::optional<std::string> path = CampaignContentPath(
            quizJsonFilePath, campaign.name, std::string_view(translation.language), questionFileName);
        if (!path) {
          Log::Warning("No questions are stored for campaign \"{}\" in \"{}\": neither may be a folder name",
                       campaign.name, translation.language);
          continue;
        }
        const std::string text = WriteJson(bank, JsonStyle::Indented);
        if (WriteDerived(*this, *path, text))
          Log::Info("All Questions saved for: {}\t Language: {} ({} questions, {} bytes)", ToUtf8(translation.name),
                    translation.language, bank.questionList.size(), text.size());
        if (budget.Spent()) co_await NextFrame{};
      }
    }
  }
  co_await NextFrame{};
}

void UpdateAPIManager::LoadUIInterfaceText() {
  if (shell::UITextHolder* texts = shell::UITextHolder::Instance.Get())
    StartRoutine(texts->LoadUITextFromJson(StoredUITexts()));
}

// Paths and the presence of the document are read now, while the three callbacks capture nothing
// and look the components up when they are called. A store that outlives this component therefore
// holds no dangling pointer, and its callbacks then do nothing.
std::optional<shell::UITextStore> UpdateAPIManager::StoredUITexts() {
  UpdateAPIManager* content = Instance.Get();
  if (!content) return std::nullopt;
  shell::UITextStore store;
  store.folder = content->uiTextJsonFilePath;
  store.fileName = content->uiInteraceTextFileName;
  store.documentStored = FileExists(content->allApiFilePath);
  store.writeFolder = [] {
    UpdateAPIManager* now = Instance.Get();
    UpdateDataParser* parser = UpdateDataParser::Instance.Get();
    if (!now || !parser) return RoutineRun{};
    // The document is passed by value, so the writer works on its own copy over the frames it
    // takes, even if the parser's document is replaced meanwhile.
    return now->StartRoutine(now->SaveUITextToJsonFile(parser->campaignsUpdateData));
  };
  store.loadAgain = [] {
    if (UpdateAPIManager* again = Instance.Get()) again->LoadUIInterfaceText();
  };
  store.applied = [] {
    // The message is shown only when a selection has asked for it through the flag; loading the
    // texts for another reason stays silent.
    if (UpdateAPIManager* manager = Instance.Get(); manager && manager->needToShowContentUpdMsg)
      manager->StartRoutine(manager->ShowHideCampaignContentLoadedMessage(Prefs::GetString(kSelectedCampaignPref)));
  };
  return store;
}

}  // namespace flickwell::content
