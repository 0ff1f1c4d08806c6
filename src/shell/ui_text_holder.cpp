#include "shell/ui_text_holder.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "shell/choice_events.h"

namespace flickwell::shell {

// The table goes along into the match scene, whose labels join its slots. A start scene loaded again
// brings a holder of its own with the labels of its screens: that one takes over, and the holder
// brought along goes with its object.
void UITextHolder::Wake() {
  if (UITextHolder* brought = Instance.Get(); brought && brought != this && &brought->GetNode() != &GetNode())
    GetDevice().Destroy(&brought->GetNode());
  Instance = this;
  GetNode().KeepAcrossScenes();
}

void UITextHolder::Begin() {
  ChoiceEvents::languageChanged.Subscribe(*this,
                                          [this](const std::string& language) { UpdateTextComponents(language); });
}

UITextField& UITextHolder::Slot(std::string_view identifier) {
  for (auto& slot : allText)
    if (slot.uiTextIdentifiers == identifier) return slot;
  allText.push_back({std::string(identifier), {}, {}});
  return allText.back();
}

Routine UITextHolder::LoadUITextFromJson(std::optional<UITextStore> store) {
  uIInterfaceText = UIInterfaceText{};
  std::string folder = store ? store->folder : std::string();
  std::string path = folder + "/" + Prefs::GetString(kSelectedCampaignPref) + "/" +
                     Prefs::GetString("SelectedLanguagePrefs") + "/" + (store ? store->fileName : "UIText.json");

  if (store && store->documentStored && !FolderExists(folder)) {
    Log::Error("UIText Directory Not Found ---- Now Downloading from apijson.json File");
    if (store->writeFolder)
      if (RoutineRun run = store->writeFolder(); run.state) co_await run;
    // One repair a load: a folder that can't be made (a full disk, a file in its place) would otherwise start
    // the load over on every frame. This load goes on with the built-in table.
    if (FolderExists(folder)) {
      if (store->loadAgain) store->loadAgain();
      co_return;
    }
    Log::Error("The interface texts' folder " + folder + " can't be made: the built-in interface texts are shown");
  }

  std::string text;
  // A stored file is read only under names that are safe as folder names.
  bool safeSelection = IsSafePathComponent(Prefs::GetString(kSelectedCampaignPref)) &&
                       IsSafePathComponent(Prefs::GetString("SelectedLanguagePrefs"));
  if (store && safeSelection && FileExists(path)) {
    text = ReadFile(path).value_or("");
    Log::Error("Reading UIText From downloadedFilePath : " + text);
  } else {
    text = BuiltInResources::Text(jsonFilePathInResources).value_or("");
    Log::Error("Reading UIText From Resources : " + text);
  }
  // The table is applied in the frame it is read in, before the right-to-left fixers look at the labels at the
  // end of a frame in which the language changed: a frame between would let it overwrite what they made.
  if (text.empty()) co_return;

  UIInterfaceText loaded;
  std::string error;
  if (!ReadJson(text, loaded, &error)) {
    Log::Error("The interface text table can't be read: " + error);
    co_return;
  }
  uIInterfaceText = std::move(loaded);
  Log::Error("Read UIText File : " + text);
  UpdateTextComponents();
  if (store && store->applied) store->applied();
  co_await NextFrame{};
}

void UITextHolder::UpdateTextComponents() {
  const auto& entries = uIInterfaceText.textContent;
  for (size_t i = 0; i < allText.size(); ++i) {
    UITextField& slot = allText[i];
    if (i >= entries.size()) continue;
    Text entry = entries[i].value_or(Text());
    if (privacyRichText && slot.uiTextIdentifiers == "readPrivacyTxt") privacyRichText->SetText(entry);
    auto set = [&](auto& label) {
      try {
        if (label) label->SetText(entry);
      } catch (const std::exception& exception) {
        Log::Error("### Exception in UpdateTextComponents in :" + slot.uiTextIdentifiers + "\tException " +
                   exception.what());
      }
    };
    for (auto& label : slot.textComponent) set(label);
    for (auto& label : slot.richTextComponent) set(label);
  }
}

void UITextHolder::UpdateTextComponents(const std::string&) { UpdateTextComponents(); }

Text UITextHolder::GetUITextByIndentifier(std::string_view identifier) const {
  for (size_t i = 0; i < allText.size(); ++i) {
    if (allText[i].uiTextIdentifiers != identifier) continue;
    if (i >= uIInterfaceText.textContent.size() || !uIInterfaceText.textContent[i]) return {};
    return *uIInterfaceText.textContent[i];
  }
  return {};
}

}  // namespace flickwell::shell
