/*
 * Fetches the terms and the privacy policy as one text file per language into two local folders,
 * and shows the file of the chosen language in the labels. init sets the folders and has to run
 * before a download or a language change, since both build their paths from them. It also
 * subscribes to language changes, which go through ChangeGDPRLang to ShowLegalText. Where no file
 * gives a text, a label falls back to what it held at the first init.
 */
#include "lobby/gdrp_screen_ctrl.h"

#include "content/content_fetch.h"
#include "content/update_api_manager.h"
#include "lobby/lobby_partners.h"
#include "platform/endpoints.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/net_view.h"
#include "platform/network.h"
#include "platform/prefs.h"

namespace flickwell::lobby {

namespace {
constexpr const char* kSelectedLanguageKey = "SelectedLanguagePrefs";
constexpr const char* kTermsPath = "/termsandConditions/";
constexpr const char* kPrivacyPath = "/privacypolicy/";

void SetShown(const Ref<Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}
}  // namespace

void GDRPScreenCtrl::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
}

std::string GDRPScreenCtrl::DownloadTermsAndConditionsLink() const { return Endpoints::Current().api + kTermsPath; }
std::string GDRPScreenCtrl::DownloadPrivacyPolicyLink() const { return Endpoints::Current().api + kPrivacyPath; }

// Each run sets the folders again and reapplies the stored language, so the labels follow a
// changed campaigns folder. Reading the fallbacks again on a later run would take an already
// translated text for the default.
void GDRPScreenCtrl::init() {
  std::string campaigns = LobbyPartners::Current().CampaignsFolder();
  termsAndConditionsLocalFolder = campaigns + "/TermsAndConditions/";
  privacyPolicyLocalFolder = campaigns + "/PrivacyPolicy/";
  if (!initialised) {
    initialised = true;
    // What the scene's labels say before any language is applied is the fallback for good.
    if (termsAndConditionsText) defaultTermsAndConditions = termsAndConditionsText->GetText();
    if (privacyPolicyText) defaultPrivacyPolicy = privacyPolicyText->GetText();
    // One subscription for the life of the controller, however often the paths are set again.
    content::UpdateAPIManager::onLangChanged.Subscribe(*this,
                                                       [this](std::string language) { ChangeGDPRLang(language); });
  }
  // Without a stored choice the labels keep what they show.
  if (Prefs::HasKey(kSelectedLanguageKey)) {
    std::string language = Prefs::GetString(kSelectedLanguageKey);
    ChangeGDPRLang(language);
    Log::Info("legal texts in {}", language);
  }
}

// An exception from either text is logged and goes no further, so the caller, be it init or the
// language event, carries on. If the terms throw, the privacy policy is not tried.
void GDRPScreenCtrl::ChangeGDPRLang(const std::string& language) {
  try {
    ChangeTermsAndConditionsLang(language);
    ChangePrivacyPolicyLang(language);
  } catch (const std::exception& error) {
    Log::Warning("the legal texts could not change language: {}", error.what());
  }
}

// The language becomes part of a file name, so only the codes in kLanguages are read: "ro" reads
// "ro.txt" in the folder, while "de" goes straight to the fallback.
void GDRPScreenCtrl::ShowLegalText(const Ref<ui::Label>& label, const std::string& folder, const Text& fallback,
                                   const std::string& language) {
  if (!label) return;
  bool known = false;
  for (const char* code : kLanguages) known = known || language == code;
  label->SetText(known ? ReadTextFromFile(folder + language + ".txt") : fallback);
  // A missing, an unreadable and an empty file all arrive here as an empty text.
  if (label->GetText().empty()) label->SetText(fallback);
}

void GDRPScreenCtrl::ChangeTermsAndConditionsLang(const std::string& language) {
  ShowLegalText(termsAndConditionsText, termsAndConditionsLocalFolder, defaultTermsAndConditions, language);
}

void GDRPScreenCtrl::ChangePrivacyPolicyLang(const std::string& language) {
  ShowLegalText(privacyPolicyText, privacyPolicyLocalFolder, defaultPrivacyPolicy, language);
}

Text GDRPScreenCtrl::ReadTextFromFile(const std::string& path) {
  Log::Info("reading the legal text {}", path);
  if (path.empty() || !FileExists(path)) {
    Log::Info("no legal text at {}", path);
    return {};
  }
  std::string error;
  auto text = ReadTextFile(path, &error);
  if (!text) {
    Log::Warning("the legal text {} can't be read: {}", path, error);
    return {};
  }
  return *text;
}

Routine GDRPScreenCtrl::DownloadGdrpDataFromServer() {
  CreateFolders(termsAndConditionsLocalFolder);
  CreateFolders(privacyPolicyLocalFolder);
  // Each transfer is awaited before the next starts, so the five languages with two texts each
  // make ten downloads in a row.
  for (const char* code : kLanguages) {
    std::string file = std::string(code) + ".txt";
    co_await StartRoutine(
        DownloadTextFile(DownloadTermsAndConditionsLink() + file, termsAndConditionsLocalFolder + file));
    co_await StartRoutine(DownloadTextFile(DownloadPrivacyPolicyLink() + file, privacyPolicyLocalFolder + file));
  }
}

// The link and the path are taken by value, because the routine lives on over many frames while
// the caller's temporary strings may not.
Routine GDRPScreenCtrl::DownloadTextFile(std::string link, std::string localPath) {
  RoomLink* roomLink = RoomLink::Of(GetDevice());
  if (!roomLink) co_return;
  HttpRequest request;
  request.url = link;
  request.maxBodyBytes = content::kMaxLegalTextBytes;
  std::shared_ptr<HttpTransfer> transfer = roomLink->GetNetwork().StartHttp(request);
  // Polled, not waited for with Until: a wait whose lambda holds the transfer frees it early (see architecture.md).
  while (!transfer->Response()) co_await NextFrame{};
  // The response belongs to the transfer, so it must not be used after the reset below.
  const HttpResponse& response = *transfer->Response();
  std::string error;
  if (!response.error.empty()) {
    // An earlier file stays: a failed download never leaves a player without the texts they had.
    Log::Warning("DownloadGDPRTextFile error: {} {} {}", response.error, localPath, link);
  } else if (!WriteFile(localPath, response.body, &error)) {
    Log::Warning("The legal text {} can't be written: {}", localPath, error);
  }
  co_await EndOfFrame{};
  transfer.reset();
  co_await EndOfFrame{};
  co_await EndOfFrame{};
}

void GDRPScreenCtrl::OpenTermsOfUseScreen() {
  SetShown(termsOfUseTextViewGO, true);
  SetShown(GDPRCanvas, true);
}

void GDRPScreenCtrl::CloseTermsOfUseScreen() {
  SetShown(termsOfUseTextViewGO, false);
  SetShown(GDPRCanvas, false);
}

void GDRPScreenCtrl::OpenPrivacyPolicyScreen() {
  SetShown(privacyPolicyTextViewGO, true);
  SetShown(GDPRCanvas, true);
}

void GDRPScreenCtrl::ClosePrivacyPolicyScreen() {
  SetShown(privacyPolicyTextViewGO, false);
  SetShown(GDPRCanvas, false);
}

}  // namespace flickwell::lobby
