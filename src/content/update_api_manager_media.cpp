// The campaigns' pictures and videos, fetched from their links into the content folders.
#include "content/content_fetch.h"
#include "content/content_paths.h"
#include "content/derived_files.h"
#include "content/media_fetch.h"
#include "content/update_api_manager.h"
#include "platform/files.h"
#include "platform/log.h"

namespace flickwell::content {

namespace {

// Walks the campaigns document twice for each kind of media: once to count the links, then to
// fetch them one after another. DownloadImage and DownloadVideo check the link, let FetchMedium
// fill a shared FetchedMedium and hand it to StoreMedium, which writes the file or records what
// went wrong in failedMedia or derivedFileFailure. The character pass moves the bar from 0.1 to
// 0.3, the common media pass from 0.8 to 0.98. An item that has no usable folder is skipped but
// still moves the bar.
constexpr float kCharactersProgressFrom = 0.1f;
constexpr float kCharactersProgressSpan = 0.2f;
constexpr float kCommonMediaProgressFrom = 0.8f;
constexpr float kCommonMediaProgressSpan = 0.18f;

// A scene-set media name up to its first ".", as the file is stored.
std::string StoredName(const std::string& sceneName) { return sceneName.substr(0, sceneName.find('.')); }

}  // namespace

// Replaces a stored medium; a failure is kept, since a full disk fails the whole download. A medium that
// could not be fetched is counted, so that the download is done again.
Routine UpdateAPIManager::StoreMedium(std::string folder, std::string target, std::shared_ptr<FetchedMedium> medium) {
  // Without bytes this routine writes nothing. An empty error text leaves failedMedia alone, so a
  // fetch has to report an error to be counted.
  if (!medium->bytes) {
    if (!medium->error.empty()) failedMedia += 1;
    co_return;
  }
  // A Routine hands back no value here, so WriteMedium reports through this flag. It is shared so
  // that it lives as long as either routine holds it, and it starts false so that a write that
  // never sets it counts as failed.
  auto written = std::make_shared<bool>(false);
  co_await StartRoutine(WriteMedium(std::move(folder), std::move(target), medium, written));
  // The first failure is kept and later ones don't replace it. The text is read after the write,
  // so it is what medium->error holds by then.
  if (!*written && derivedFileFailure.empty()) derivedFileFailure = medium->error;
}

Routine UpdateAPIManager::DownloadImage(std::string downloadlink, std::string fileName,
                                        std::string saveLocalFolderPath) {
  // An empty link ends quietly here, while DownloadVideo logs a warning for it.
  if (downloadlink.empty()) co_return;
  // Refused before a medium exists, so a link of another kind changes neither failedMedia nor
  // derivedFileFailure.
  if (!IsWebLink(downloadlink)) {
    Log::Warning("DownloadImage error: only http and https links are fetched\tfilename : {}\tLink : {}", fileName,
                 downloadlink);
    co_return;
  }
  auto medium = std::make_shared<FetchedMedium>();
  co_await StartRoutine(FetchMedium(downloadlink, fileName, saveLocalFolderPath, false, medium));
  co_await StartRoutine(StoreMedium(saveLocalFolderPath, JoinPath(saveLocalFolderPath, fileName + ".png"), medium));
}

Routine UpdateAPIManager::DownloadVideo(std::string downloadlink, std::string fileName,
                                        std::string saveLocalFolderPath) {
  if (downloadlink.empty() || !IsWebLink(downloadlink)) {
    Log::Warning("Downloading Video path is empty or invalid!" + downloadlink);
    co_return;
  }
  auto medium = std::make_shared<FetchedMedium>();
  co_await StartRoutine(FetchMedium(downloadlink, fileName, saveLocalFolderPath, true, medium));
  // The path is plain concatenation, so the folder must end in "/": "media/" and "intro" give
  // "media/intro.mp4", but "media" would give "mediaintro.mp4".
  co_await StartRoutine(StoreMedium(saveLocalFolderPath, saveLocalFolderPath + fileName + ".mp4", medium));
}

Routine UpdateAPIManager::DownloadCharacterImages(std::optional<CampaignsUpdateData> campaignData) {
  if (!campaignData) {
    co_await NextFrame{};
    co_return;
  }
  totalCharacter = 0;
  characterDownloadedCounter = 0;
  for (const CampaignData& campaign : campaignData->campaigns)
    for (const CharacterUpdateData& character : campaign.characters) totalCharacter += character.image.empty() ? 0 : 1;

  // The references into campaignData outlast the waits below because the routine holds the
  // parameter by value.
  for (const CampaignData& campaign : campaignData->campaigns) {
    const std::optional<std::string> folder = CampaignContentPath(characterImagesPath, campaign.name, std::nullopt, "");
    for (const CharacterUpdateData& character : campaign.characters) {
      if (character.image.empty()) continue;
      const std::optional<int> code = CharacterCode(character.code);
      if (folder && code) {
        // File names count from zero: a character code of 3 is stored as "2.png".
        const std::string name = std::to_string(*code - 1);
        Log::Info("Downloading Character Images : " + name);
        co_await StartRoutine(DownloadImage(character.image, name, *folder + "/"));
      }
      // Skipped characters count too, since totalCharacter includes them; otherwise the bar would
      // stop short of 0.3. The total can't be zero here, as this point is reached past a non-empty
      // image. With 4 images, the second gives 0.1 + 0.2 * 2 / 4 = 0.2.
      characterDownloadedCounter += 1;
      progressBarValue = kCharactersProgressFrom + kCharactersProgressSpan *
                                                       static_cast<float>(characterDownloadedCounter) /
                                                       static_cast<float>(totalCharacter);
      if (isDownloadingNow) UpdateDownloadProgress(progressBarValue);
    }
  }
  co_await NextFrame{};
}

Routine UpdateAPIManager::DownloadUIImagesVideos(std::optional<CampaignsUpdateData> campaignData) {
  if (!campaignData) co_return;
  // Ties a link field of a translation to the scene-set name its file is stored under, so that the
  // count and the fetch run over the same table and can't disagree.
  struct Medium {
    const std::string CampaignTranslations::*link;
    const std::string* sceneName;
    bool video;
  };
  const Medium media[] = {{&CampaignTranslations::logo, &logoSpriteName, false},
                          {&CampaignTranslations::backgroundImage, &bgSpriteName, false},
                          {&CampaignTranslations::splashScreenImage, &splashSpriteName, false},
                          {&CampaignTranslations::tutorBonusGameImage, &tutorialSpriteName, false},
                          {&CampaignTranslations::backgroundVideo, &bgVideoBonusGame, true}};
  totalNumOfUIImgVideos = 0;
  imgVideoDownloadCounter = 0;
  for (const CampaignData& campaign : campaignData->campaigns)
    for (const CampaignTranslations& translation : campaign.translations)
      for (const Medium& medium : media) totalNumOfUIImgVideos += (translation.*medium.link).empty() ? 0 : 1;

  for (const CampaignData& campaign : campaignData->campaigns) {
    Log::Info("Downloading Common Images for : " + campaign.name);
    for (const CampaignTranslations& translation : campaign.translations) {
      const std::optional<std::string> folder = CampaignContentPath(campaignsCommonMediaFolderPath, campaign.name,
                                                                    std::string_view(translation.language), "");
      for (const Medium& medium : media) {
        const std::string& link = translation.*medium.link;
        if (link.empty()) continue;
        if (folder) {
          CreateFolders(*folder);
          // A name such as "logo.v2" becomes "logo", and a name without a dot is kept whole; the
          // download adds the ending.
          const std::string name = StoredName(*medium.sceneName);
          if (medium.video)
            co_await StartRoutine(DownloadVideo(link, name, *folder + "/"));
          else
            co_await StartRoutine(DownloadImage(link, name, *folder + "/"));
        }
        // Raised even when there was no folder, to match the count made above. With 10 links, the
        // fifth gives 0.8 + 0.18 * 5 / 10 = 0.89.
        imgVideoDownloadCounter += 1;
        progressBarValue = kCommonMediaProgressFrom + kCommonMediaProgressSpan *
                                                          static_cast<float>(imgVideoDownloadCounter) /
                                                          static_cast<float>(totalNumOfUIImgVideos);
        if (isDownloadingNow) UpdateDownloadProgress(progressBarValue);
      }
    }
  }
}

}  // namespace flickwell::content
