// The content menu: its sub-menu and views, its lock during a download, the player's choice of campaign and
// language, and the events that announce it.
#include "content/content_paths.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "shell/sub_menu_button_mover.h"
#include "shell/ui_text_holder.h"

namespace flickwell::content {

namespace {
// Runs the content menu as a small state machine in currentApiMenuState, with flipflop telling
// whether the sub-menu is out. The update view and the content-change view share updateMenuGO and
// differ in which controls they show. A choice is saved to the preferences first, then the parser
// is told to read the content again, then listeners hear the event. The stored preferences are the
// common ground: the lists are filled from them and the loaded message reads its language there.
constexpr double kSubMenuButtonPause = 0.1;
constexpr double kCampaignLoadedMessageSeconds = 6;

UpdateDataParser* Parser() { return UpdateDataParser::Instance.Get(); }

void SetShown(const Ref<Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}

template <class Control>
void SetUsable(const Ref<Control>& control, bool usable) {
  if (control) control->SetInteractable(usable);
}

// Gives the first match, or 0 when the text isn't listed, so the drop-down then shows its first
// option.
int PositionOf(const ContentDropDown& dropDown, const std::string& text) {
  const auto& options = dropDown.Options();
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i] == text) return static_cast<int>(i);
  return 0;
}

// A choice is new when no choice was armed yet, or when it differs from the last one.
bool ArmIfNew(const char* lastKey, const std::string& chosen) {
  // Choosing "A", "A", "B" in turn on a fresh install gives true, false, true. The missing key is
  // tested apart from the value, so that even an empty first choice counts as new.
  if (Prefs::HasKey(lastKey) && Prefs::GetString(lastKey) == chosen) return false;
  Prefs::SetString(lastKey, chosen);
  Prefs::Save();
  return true;
}
}  // namespace

void UpdateAPIManager::APISubMenuAnimateBtnClick() {
  flipflop = !flipflop;
  // The slide takes several frames, while flipflop and the state change at once; code that asks
  // whether the sub-menu is open gets the target, not what is on screen yet.
  StartRoutine(SlideSubMenu(flipflop));
  currentApiMenuState = flipflop ? APIMenuState::SubMenu : APIMenuState::None;
}

Routine UpdateAPIManager::SlideSubMenu(bool show) {
  // Works on a copy, so a change to the member list during the pauses can't upset the loop.
  const std::vector<Ref<Node>> buttons = apiSettingSubMenuBtnsToMove;
  for (const Ref<Node>& button : buttons) {
    if (button)
      if (auto* mover = button->Get<shell::SubMenuButtonMover>()) mover->ShowHideSubMenu(show);
    co_await Seconds{kSubMenuButtonPause};
  }
}

void UpdateAPIManager::ClickOpenUpdateMenu() {
  // The toggle sets the state to SubMenu or None, so it has to come before OpenUpdateView, which
  // sets Update.
  APISubMenuAnimateBtnClick();
  OpenUpdateView();
}

// Kept apart from the click so that LockMenuWhileDownloading can bring up this view without
// toggling the sub-menu.
void UpdateAPIManager::OpenUpdateView() {
  currentApiMenuState = APIMenuState::Update;
  SetShown(updateMenuGO, true);
  if (APIUpdateBtn) APIUpdateBtn->GetNode().Show();
  if (setDefaultBtn) setDefaultBtn->GetNode().Show();
  SetShown(selectContentTextGO, false);
  if (campaignDropDown) campaignDropDown->GetNode().Hide();
  if (languageDropDown) languageDropDown->GetNode().Hide();
}

void UpdateAPIManager::ClickOpenContentChangeMenu() {
  APISubMenuAnimateBtnClick();
  currentApiMenuState = APIMenuState::ChangeContent;
  SetShown(updateMenuGO, true);
  // Filled on each opening, so the lists follow the document the parser holds now.
  FillDropDownValues();
  SetShown(selectContentTextGO, true);
  if (APIUpdateBtn) APIUpdateBtn->GetNode().Hide();
  if (setDefaultBtn) setDefaultBtn->GetNode().Hide();
  if (campaignDropDown) campaignDropDown->GetNode().Show();
  if (languageDropDown) languageDropDown->GetNode().Show();
}

void UpdateAPIManager::CloseBtnClick(Ref<Node> obj) {
  SetShown(obj, false);
  if (downloadStatusTxt) {
    downloadStatusTxt->SetText(Text());
    downloadStatusTxt->GetNode().Hide();
  }
  SetShown(memoryScreenGO, false);
  if (campaignSelectionMsgTxt) {
    campaignSelectionMsgTxt->SetText(Text());
    campaignSelectionMsgTxt->GetNode().Hide();
  }
  currentApiMenuState = APIMenuState::None;
}

void UpdateAPIManager::LockMenuWhileDownloading() {
  // Either button being usable stands for the whole menu being unlocked. The branches below act
  // when this disagrees with isDownloadingNow, so repeated calls change nothing once the controls
  // are set. With both buttons absent there is nothing to read the lock from, and the unlock
  // branch is skipped.
  const bool usable =
      (APIUpdateBtn && APIUpdateBtn->Interactable()) || (closeApiMenuBtn && closeApiMenuBtn->Interactable());
  if (isDownloadingNow && usable) {
    // A download started by the automatic check shows its progress in the update view; the sub-menu stays
    // where it is.
    if ((APIUpdateBtn && !APIUpdateBtn->GetNode().ActiveSelf()) || (updateMenuGO && !updateMenuGO->ActiveSelf())) {
      // Also reached from the content-change view, where updateMenuGO is active but the update
      // button is hidden.
      OpenUpdateView();
    }
    SetUsable(APIUpdateBtn, false);
    SetUsable(closeApiMenuBtn, false);
    SetUsable(setDefaultBtn, false);
    SetUsable(campaignDropDown, false);
    SetUsable(languageDropDown, false);
  } else if (!isDownloadingNow && !usable && (APIUpdateBtn || closeApiMenuBtn)) {
    SetUsable(APIUpdateBtn, true);
    SetUsable(closeApiMenuBtn, true);
    SetUsable(setDefaultBtn, true);
    SetUsable(campaignDropDown, true);
    SetUsable(languageDropDown, true);
  }
}

// True when every question of the campaign has a translation in this language, despite the name:
// with 10 questions of which 9 have it, the answer is false. A campaign without questions gives
// true.
bool UpdateAPIManager::DoesCampaignTranslationHaveAnyQuestion(const CampaignData& campaign,
                                                              const CampaignTranslations& translation) {
  for (const QuestionsUpdateData& question : campaign.questions) {
    bool has = false;
    for (const QuestionTranslations& own : question.translations) has = has || own.language == translation.language;
    if (!has) return false;
  }
  return true;
}

void UpdateAPIManager::FillDropDownValues() {
  // The languages depend on the chosen campaign, so they are rebuilt each time. Campaign options
  // are not cleared but added to when new. This also runs before the checks below, so without a
  // document the language list ends up empty.
  if (languageDropDown) languageDropDown->ClearOptions();
  UpdateDataParser* parser = Parser();
  if (!parser || !parser->campaignsUpdateData || parser->campaignsUpdateData->campaigns.empty()) return;
  const CampaignsUpdateData& document = *parser->campaignsUpdateData;
  const CampaignData* chosen = Prefs::HasKey(content::kSelectedCampaignPref)
                                   ? FindCampaign(document, Prefs::GetString(content::kSelectedCampaignPref))
                                   : nullptr;
  // A stored name that the document no longer holds falls back to the first campaign, for the
  // languages as well as for campaignID.
  if (!chosen) chosen = &document.campaigns.front();
  campaignID = chosen->id;

  if (campaignDropDown) {
    for (const CampaignData& campaign : document.campaigns) {
      const auto& options = campaignDropDown->Options();
      // Names already listed are skipped, since the list survives from one filling to the next and
      // two campaigns may share a name.
      if (std::find(options.begin(), options.end(), campaign.name) == options.end())
        campaignDropDown->AddOption(campaign.name);
    }
  }
  if (languageDropDown)
    for (const CampaignTranslations& translation : chosen->translations)
      if (DoesCampaignTranslationHaveAnyQuestion(*chosen, translation))
        languageDropDown->AddOption(translation.language);

  // The values are set as code sets them: no handler runs, so filling the lists is never taken for a choice.
  if (campaignDropDown) {
    // An empty preference takes the first option, so that the readers of the selection find what
    // the list shows.
    if (Prefs::GetString(content::kSelectedCampaignPref).empty() && !campaignDropDown->Options().empty()) {
      Prefs::SetString(content::kSelectedCampaignPref, campaignDropDown->Options().front());
      Prefs::Save();
    }
    campaignDropDown->SetValueWithoutNotify(
        PositionOf(*campaignDropDown, Prefs::GetString(content::kSelectedCampaignPref)));
  }
  if (languageDropDown) {
    if (Prefs::GetString("SelectedLanguagePrefs").empty() && !languageDropDown->Options().empty()) {
      Prefs::SetString("SelectedLanguagePrefs", languageDropDown->Options().front());
      Prefs::Save();
    }
    languageDropDown->SetValueWithoutNotify(PositionOf(*languageDropDown, Prefs::GetString("SelectedLanguagePrefs")));
  }
}

void UpdateAPIManager::CampaignSelectionChange() {
  Log::Info("Pressing -> Previous Campaign : " + Prefs::GetString(content::kSelectedCampaignPref));
  if (!campaignDropDown) return;
  const std::string chosen = campaignDropDown->CurrentText();
  Prefs::SetString(content::kSelectedCampaignPref, chosen);
  Prefs::Save();
  // The check waits for the end of the frame before it reads anything, so it sees the language
  // settled by the lines below as well as the new campaign.
  if (UpdateDataParser* parser = Parser()) parser->StartRoutine(parser->CheckCampaignFile());
  // The old language may not exist in the new campaign. With the key gone, FillDropDownValues
  // stores the first language it lists for that campaign.
  Prefs::DeleteKey("SelectedLanguagePrefs");
  FillDropDownValues();
  // Raised after the preferences are settled, so a listener that reads them finds the new campaign
  // and its language.
  onCampaignChanged.Raise(chosen);
  // Choosing the same campaign again sets this to false, as its name equals the last one armed.
  needToShowContentUpdMsg = ArmIfNew("LastSelectedCampaignPrefs", Prefs::GetString(content::kSelectedCampaignPref));
}

void UpdateAPIManager::LanguageSelectionChange() {
  if (!languageDropDown) return;
  const std::string chosen = languageDropDown->CurrentText();
  Log::Info("$$$$$$$$ cur lang1: " + chosen);
  Prefs::SetString("SelectedLanguagePrefs", chosen);
  Prefs::Save();
  Log::Info("$$$$$$$$ cur lang2: " + Prefs::GetString("SelectedLanguagePrefs"));
  if (UpdateDataParser* parser = Parser()) parser->StartRoutine(parser->CheckCampaignFile());
  onLangChanged.Raise(chosen);
  // Campaign and language are armed under separate keys, but both write this one flag, so the
  // latest choice decides it.
  needToShowContentUpdMsg = ArmIfNew("LastSelectedLanguagePrefs", Prefs::GetString("SelectedLanguagePrefs"));
}

Routine UpdateAPIManager::ShowHideCampaignContentLoadedMessage(std::string campaignName) {
  if (!campaignSelectionMsgTxt) co_return;
  if (campaignName.empty() || isDownloadingNow) {
    Log::Info("The campaign-loaded message waits: no campaign, or a download runs");
    campaignSelectionMsgTxt->GetNode().Hide();
    co_return;
  }
  Text loaded;
  if (shell::UITextHolder* texts = shell::UITextHolder::Instance.Get()) {
    for (size_t i = 0; i < texts->allText.size(); ++i) {
      // The first entry whose identifier contains this text is taken, and its full identifier is
      // used for the lookup. If none does, the message shows just the campaign and language.
      if (texts->allText[i].uiTextIdentifiers.find("campaignLoadedTxt") == std::string::npos) continue;
      loaded = texts->GetUITextByIndentifier(texts->allText[i].uiTextIdentifiers);
      break;
    }
  }
  // A campaign "Spring" with language "en" gives "Spring - en" in quotation marks, followed by the
  // loaded text.
  campaignSelectionMsgTxt->SetText(u"\"" + ToText(campaignName) + u" - " +
                                   ToText(Prefs::GetString("SelectedLanguagePrefs")) + u"\" " + loaded);
  campaignSelectionMsgTxt->GetNode().Show();
  co_await Seconds{kCampaignLoadedMessageSeconds};
  // Tested again because the label may have gone during the six-second wait.
  if (campaignSelectionMsgTxt) {
    campaignSelectionMsgTxt->GetNode().Hide();
    campaignSelectionMsgTxt->SetText(Text());
  }
}

}  // namespace flickwell::content
