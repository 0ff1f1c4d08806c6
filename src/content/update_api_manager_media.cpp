// The campaigns' pictures and videos, fetched from their links into the content folders.
#include "content/content_fetch.h"
#include "content/content_paths.h"
#include "content/derived_files.h"
#include "content/update_api_manager.h"
#include "platform/background.h"
#include "platform/files.h"
#include "platform/log.h"

namespace flickwell::content {

namespace {

constexpr float kCharactersProgressFrom = 0.1f;
constexpr float kCharactersProgressSpan = 0.2f;
constexpr float kCommonMediaProgressFrom = 0.8f;
constexpr float kCommonMediaProgressSpan = 0.18f;

// Links are told apart by these, anywhere in the link, as the web API writes them.
bool LooksLikePictureLink(const std::string& link) {
  for (const char* extension : {".png", ".jpg", ".jpeg", ".tga"})
    if (link.find(extension) != std::string::npos) return true;
  return false;
}

// A scene-set media name up to its first ".", as the file is stored.
std::string StoredName(const std::string& sceneName) { return sceneName.substr(0, sceneName.find('.')); }

}  // namespace

// What a worker makes of a download: the bytes to store, or why there are none.
struct MediumToStore {
  std::optional<Bytes> bytes;
  std::string error;
};

// Replaces a stored medium; a failure is logged and kept, since a full disk fails the whole download. A worker
// writes the file, since a large video would otherwise hold the screen.
Routine UpdateAPIManager::StoreMedium(std::string folder, std::string target, std::shared_ptr<MediumToStore> medium) {
  std::string error;
  if (!FolderExists(folder)) {
    Log::Info("Folder Not Found : " + folder);
    if (!CreateFolders(folder, &error)) Log::Error(error);
  }
  if (FileExists(target)) ClearReadOnly(target);
  auto written = std::make_shared<bool>(false);
  std::shared_ptr<BackgroundTask> task = RunInBackground(
      GetDevice(), [target, medium, written] { *written = WriteFile(target, *medium->bytes, &medium->error); });
  while (!task->Done()) co_await NextFrame{};
  if (*written) co_return;
  Log::Error("Can't write a new file: " + medium->error);
  if (derivedFileFailure.empty()) derivedFileFailure = medium->error;
}

Routine UpdateAPIManager::DownloadImage(std::string downloadlink, std::string fileName,
                                        std::string saveLocalFolderPath) {
  if (downloadlink.empty()) co_return;
  if (!IsWebLink(downloadlink)) {
    Log::Warning("DownloadImage error: only http and https links are fetched\tfilename : {}\tLink : {}", fileName,
                 downloadlink);
    co_return;
  }
  std::shared_ptr<HttpTransfer> transfer = StartGet(GetDevice(), downloadlink);
  if (!transfer) co_return;
  while (!transfer->Response()) co_await NextFrame{};
  const HttpResponse& reply = *transfer->Response();
  if (!reply.error.empty()) {
    Log::Warning("DownloadImage error: {}\tfilename : {}\tPath : {}\tLink : {}", reply.error, fileName,
                 saveLocalFolderPath, downloadlink);
  } else if (LooksLikePictureLink(downloadlink)) {
    // A worker decodes and encodes, so that a large picture doesn't hold the screen.
    auto medium = std::make_shared<MediumToStore>();
    std::shared_ptr<BackgroundTask> task =
        RunInBackground(GetDevice(), [medium, body = std::move(transfer->Response()->body)] {
          if (std::optional<Picture> picture = DecodePicture(body, &medium->error)) medium->bytes = EncodePng(*picture);
        });
    while (!task->Done()) co_await NextFrame{};
    if (medium->bytes)
      co_await StartRoutine(StoreMedium(saveLocalFolderPath, JoinPath(saveLocalFolderPath, fileName + ".png"), medium));
    else  // A picture that can't be read never replaces one that could.
      Log::Warning("DownloadImage error: {}\tfilename : {}\tLink : {}", medium->error, fileName, downloadlink);
  }
  co_await EndOfFrame{};
  transfer.reset();
  co_await EndOfFrame{};
  co_await EndOfFrame{};
}

Routine UpdateAPIManager::DownloadVideo(std::string downloadlink, std::string fileName,
                                        std::string saveLocalFolderPath) {
  if (downloadlink.empty() || !IsWebLink(downloadlink)) {
    Log::Warning("Downloading Video path is empty or invalid!" + downloadlink);
    co_return;
  }
  std::shared_ptr<HttpTransfer> transfer = StartGet(GetDevice(), downloadlink);
  if (!transfer) co_return;
  while (!transfer->Response()) co_await NextFrame{};
  const HttpResponse& reply = *transfer->Response();
  if (!reply.error.empty()) {
    Log::Warning("DownloadVideo error: " + reply.error);
  } else {
    auto medium = std::make_shared<MediumToStore>();
    medium->bytes = std::move(transfer->Response()->body);
    co_await StartRoutine(StoreMedium(saveLocalFolderPath, saveLocalFolderPath + fileName + ".mp4", medium));
  }
  co_await EndOfFrame{};
  transfer.reset();
  co_await EndOfFrame{};
  co_await EndOfFrame{};
}

Routine UpdateAPIManager::DownloadCharacterImages(std::optional<CampaignsUpdateData> campaignData) {
  if (!campaignData) {
    co_await NextFrame{};
    co_return;
  }
  int total = 0;
  int downloaded = 0;
  for (const CampaignData& campaign : campaignData->campaigns)
    for (const CharacterUpdateData& character : campaign.characters) total += character.image.empty() ? 0 : 1;

  for (const CampaignData& campaign : campaignData->campaigns) {
    const std::optional<std::string> folder = CampaignContentPath(characterImagesPath, campaign.name, std::nullopt, "");
    for (const CharacterUpdateData& character : campaign.characters) {
      if (character.image.empty()) continue;
      const std::optional<int> code = CharacterCode(character.code);
      if (folder && code) {
        const std::string name = std::to_string(*code - 1);
        Log::Info("Downloading Character Images : " + name);
        co_await StartRoutine(DownloadImage(character.image, name, *folder + "/"));
      }
      downloaded += 1;
      progressBarValue = kCharactersProgressFrom +
                         kCharactersProgressSpan * static_cast<float>(downloaded) / static_cast<float>(total);
      if (isDownloadingNow) UpdateDownloadProgress(progressBarValue);
    }
  }
  co_await NextFrame{};
}

Routine UpdateAPIManager::DownloadUIImagesVideos(std::optional<CampaignsUpdateData> campaignData) {
  if (!campaignData) co_return;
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
  int total = 0;
  int downloaded = 0;
  for (const CampaignData& campaign : campaignData->campaigns)
    for (const CampaignTranslations& translation : campaign.translations)
      for (const Medium& medium : media) total += (translation.*medium.link).empty() ? 0 : 1;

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
          const std::string name = StoredName(*medium.sceneName);
          if (medium.video)
            co_await StartRoutine(DownloadVideo(link, name, *folder + "/"));
          else
            co_await StartRoutine(DownloadImage(link, name, *folder + "/"));
        }
        downloaded += 1;
        progressBarValue = kCommonMediaProgressFrom +
                           kCommonMediaProgressSpan * static_cast<float>(downloaded) / static_cast<float>(total);
        if (isDownloadingNow) UpdateDownloadProgress(progressBarValue);
      }
    }
  }
}

}  // namespace flickwell::content
