// The voice-over bundles: downloading one from the web API, storing it, and loading its clips.
#include <cctype>

#include "content/content_fetch.h"
#include "content/voices_ctrl.h"
#include "content/voices_holder.h"
#include "platform/endpoints.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace flickwell::content {

namespace {
constexpr const char* kStoragePath = "/distancelearning/voicesbundlesstorage/";
// The wait before the request is looked at, so a selection or request stored within these five
// seconds still counts.
constexpr double kDownloadDelaySeconds = 5;
constexpr double kAfterDownloadSeconds = 1;
// The gap between removing the old holder and adding the new one.
constexpr double kHolderSwapSeconds = 0.1;
constexpr const char* kPartSuffix = ".part";

// A language code as one piece of a link path.
std::string EscapeForPath(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken as unsigned because a negative char is not valid for isalnum and would index
  // kHex below its start.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

struct Fetched {
  bool ok = false;
  Bytes body;
};

}  // namespace

std::string VoicesCtrl::VoicesBundleAddress(const std::string& apiBase, const std::string& language) {
  // Trailing slashes go because kStoragePath begins with its own.
  std::string base = apiBase;
  while (base.ends_with('/')) base.pop_back();
  return base + kStoragePath + EscapeForPath(language) + "/voices";
}

bool VoicesCtrl::IsVoicesBundle(const std::string& path, std::string* error) {
  std::unique_ptr<ContentBundle> bundle = ContentBundle::Open(path, error);
  if (!bundle) return false;
  // A file that opens but has no clip entries is refused too, or storing it would leave the
  // language silent.
  if (VoiceClipEntries(bundle->EntryNames()).empty()) {
    if (error) *error = "The file " + path + " holds no voice-over clips.";
    return false;
  }
  return true;
}

bool VoicesCtrl::StoreBundle(const std::string& folder, const std::string& target, BytesView body) {
  // The reply is tried as a bundle beside its place first: an error page or a cut-off download that came
  // with a good status must not replace a bundle that works.
  std::string error;
  const std::string part = target + kPartSuffix;
  // The chain stops at the first failure, so error tells of that step and target is written only
  // once the part file has passed the check.
  bool stored = CreateFolders(folder, &error) && WriteFile(part, body, &error) && IsVoicesBundle(part, &error) &&
                WriteFile(target, body, &error);
  DeleteFile(part);
  if (!stored) Log::Warning("VOICE the download is not stored: " + error);
  return stored;
}

Routine VoicesCtrl::DownloadVoicesBundle(std::string) {
  co_await Seconds{kDownloadDelaySeconds};
  // The key is removed only after a bundle has been stored, so a failed download stays asked for
  // and the next run tries again.
  if (Prefs::HasKey(kNeedToDownload)) {
    const std::string language = Prefs::GetString("SelectedLanguagePrefs");
    bool fallBack = false;
    // The code becomes a folder under the storage folder, so it is checked before any path is
    // built from it.
    if (!IsSafePathComponent(language)) {
      Log::Warning("VOICE the language \"{}\" can't be a folder name: its bundle is not downloaded", language);
      // English is fetched only when no English bundle is stored yet.
      fallBack = !FileExists(GetDefaultVoicesBundleFilePath());
    } else {
      const std::string address = VoicesBundleAddress(Endpoints::Current().api, language);
      Log::Info("VOICE voicesBundleURL: " + address);
      std::shared_ptr<HttpTransfer> transfer =
          IsWebLink(address) ? StartGet(GetDevice(), address, kMaxVoiceBundleBytes) : nullptr;
      if (transfer)
        while (!transfer->Response()) co_await NextFrame{};
      // Null here means that no transfer was started, since the loop above ends only with a
      // response.
      const HttpResponse* reply = transfer ? transfer->Response() : nullptr;
      const std::string folder = voicesBundlesStorageFolderPath + language + "/";
      if (!reply || !reply->error.empty()) {
        Log::Warning("VOICE " + (reply ? reply->error : std::string("no network for ") + address));
        fallBack = !FileExists(GetDefaultVoicesBundleFilePath());
      } else if (StoreBundle(folder, folder + voicesBundleFileName, reply->body)) {
        // The language is set before the load below, which picks its file by the stored language.
        Prefs::SetString(kCurrentLanguage, language);
        Prefs::DeleteKey(kNeedToDownload);
        Prefs::Save();
        LoadVoicesBundleFromLocalStorage();
      } else {
        fallBack = !FileExists(GetDefaultVoicesBundleFilePath());
      }
    }
    if (fallBack && FileExists(GetDefaultVoicesBundleFilePath())) {
      LoadVoicesBundleFromLocalStorage();
    } else if (fallBack) {
      const std::string address = VoicesBundleAddress(Endpoints::Current().api, kFallbackLanguage);
      std::shared_ptr<HttpTransfer> transfer =
          IsWebLink(address) ? StartGet(GetDevice(), address, kMaxVoiceBundleBytes) : nullptr;
      if (transfer)
        while (!transfer->Response()) co_await NextFrame{};
      const HttpResponse* reply = transfer ? transfer->Response() : nullptr;
      if (!reply || !reply->error.empty()) {
        Log::Warning("VOICE " + (reply ? reply->error : std::string("no network for ") + address));
      } else if (StoreBundle(GetDefaultVoicesBundleFolderPath(), GetDefaultVoicesBundleFilePath(), reply->body)) {
        // Storing English settles the request as well: the key goes, and the language in use
        // becomes "en" while the player's selection stays as it was.
        Prefs::SetString(kCurrentLanguage, kFallbackLanguage);
        Prefs::DeleteKey(kNeedToDownload);
        Prefs::Save();
        LoadVoicesBundleFromLocalStorage();
      }
    }
  }
  // Reached on every path, so a run lasts at least six seconds even when nothing was asked for.
  co_await Seconds{kAfterDownloadSeconds};
}

// Only starts the loading routine, so the clips are not yet in place when this returns.
void VoicesCtrl::LoadVoicesBundleFromLocalStorage() {
  const std::optional<std::string> current = GetCurVoicesBundleFilePath();
  if (current && FileExists(*current))
    StartRoutine(LoadVoicesBundleFromLocalStorage(*current));
  else if (FileExists(GetDefaultVoicesBundleFilePath()))
    StartRoutine(LoadVoicesBundleFromLocalStorage(GetDefaultVoicesBundleFilePath()));
  else
    Log::Info("VOICE START. VOICES Bundle file does not exist");
}

Routine VoicesCtrl::LoadVoicesBundleFromLocalStorage(std::string filePath) {
  if (!FileExists(filePath)) co_return;
  Log::Info("VOICE START TO LOAD VOICES BUNDLE");
  std::string error;
  std::shared_ptr<ContentBundle> bundle(ContentBundle::Open(filePath, &error));
  if (!bundle) {
    Log::Warning("VOICE " + error);
    co_return;
  }
  // The local pointer keeps the bundle open across the waits below, even if another load replaces
  // the member meanwhile.
  voicesBundle = bundle;
  // One clip a frame, so that decoding a bundle never holds up the screen.
  VoiceClips clips;
  for (const VoiceClipEntry& entry : VoiceClipEntries(bundle->EntryNames())) {
    std::optional<Bytes> bytes = bundle->Read(entry.entry, &error);
    // An entry that can't be read is not decoded, and either failure costs only that clip.
    std::optional<SoundClip> clip = bytes ? DecodeSound(*bytes, entry.entry, &error) : std::nullopt;
    if (clip)
      clips.ListByFolder(entry.folder)->push_back(std::make_shared<const SoundClip>(std::move(*clip)));
    else
      Log::Warning("VOICE a clip is passed over: " + error);
    co_await NextFrame{};
  }
  // The old holder goes only now, with the new clips decoded, so it can serve answers throughout
  // the load.
  if (VoicesHolder* live = VoicesHolder::Instance.Get()) GetDevice().Destroy(&live->GetNode());
  // A holder that wakes while another is live destroys itself, so the old one needs time to go or
  // the new clips would be lost with their node.
  co_await Seconds{kHolderSwapSeconds};
  Node& node = GetDevice().CreateNode("VoicesHolder");
  // Only the clip lists are moved in; the component part stays as Add made it.
  static_cast<VoiceClips&>(node.Add<VoicesHolder>()) = std::move(clips);
  // A later load may have put its own bundle here, which must stay.
  if (voicesBundle == bundle) voicesBundle.reset();
  Log::Info("VOICE VoicesHolder has been created on the scene");
}

}  // namespace flickwell::content
