#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/registration_form.h"
#include "lobby/room_names.h"
#include "lobby/user_registration_data.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "quiz/learning_records.h"
#include "quiz/quiz_messages.h"
#include "quiz/quiz_mngr.h"
#include "shell/rx_msg.h"

// The registration form: moving between its fields, the e-mail check, the submit button, taking
// the form when a room is made or entered, keeping it, and offering it again at the next start.
namespace flickwell::lobby {

namespace {
constexpr const char* kSavedFormKey = "SavedRegFillData";
constexpr const char* kFormSavedOnceKey = "isInitialData";
}  // namespace

// The local part is a dotted name or a single letter; the domain is a dotted four-number address or
// names ending in two to four letters. The domain's names start with one letter and go on with at
// least one more character: written as a run of letters followed by a run of word characters, the
// same addresses took exponential time to refuse near-misses.
const char* const LobbyManager2::MatchEmailPattern =
    R"re(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z][\w-]+\.)+[a-zA-Z]{2,4})$)re";

void LobbyManager2::TabNavBtn() { TabToNextField(playerNameInput.Get(), emailInput.Get(), divisionInput.Get()); }

void LobbyManager2::CheckForAPISubMenu() {
  RoomClient* client = Client();
  if (!client || !client->IsConnected() || client->InRoom()) return;
  bool typing = (playerNameInput && playerNameInput->IsFocused()) || (emailInput && emailInput->IsFocused()) ||
                (divisionInput && divisionInput->IsFocused());
  LobbyPartners& partners = LobbyPartners::Current();
  if (typing && partners.isApiSubMenuOpen()) partners.closeApiSubMenu();
}

bool LobbyManager2::ValidateEmailAddress(const Text& address) { return emailCheck->Matches(address); }

bool LobbyManager2::HasAllInputFields() {
  return FormFieldsReady(*emailCheck, playerNameInput.Get(), emailInput.Get(), divisionInput.Get(), invalidTxt.Get());
}

void LobbyManager2::EnableSubmitButton() {
  if (!createRoomBtn) return;
  bool consent = GDRPScreenCtrl::Instance && GDRPScreenCtrl::Instance->isGDRPSelected;
  createRoomBtn->SetInteractable(HasAllInputFields() && !regBtnPressed && consent);
}

void LobbyManager2::ShowHostOrJoinScreenBtnClick() {
  if (HostJoinRoomManager::instance) HostJoinRoomManager::instance->ShowMainHostJoinScreen();
  if (apiUpdateBtn) apiUpdateBtn->Hide();
  if (regInputFieldHolder) regInputFieldHolder->Hide();
  if (gdprHolder) gdprHolder->Hide();
  if (createRoomBtn) createRoomBtn->GetNode().Hide();
}

void LobbyManager2::SetAndSubmitNewPlayerData() {
  m_PlayerName = playerNameInput ? ToUtf8(playerNameInput->GetText()) : std::string();
  m_PlayerEmail = emailInput ? ToUtf8(emailInput->GetText()) : std::string();
  m_PlayerAge = "0";
  m_PlayerDivision = divisionInput ? ToUtf8(divisionInput->GetText()) : std::string();
  if (RoomClient* client = Client()) client->SetNickname(Nickname(ToText(m_PlayerName), client->UserId()));
  SubmitPlayerData();
  SaveNewUserData();
}

void LobbyManager2::SubmitPlayerData() {
  RoomClient* client = Client();
  std::string nickname = client ? client->Nickname() : m_PlayerName;
  Log::Info("registered {} ({}, {})", nickname, m_PlayerEmail, m_PlayerDivision);
  quiz::User player;
  player.username = ToText(nickname);
  player.userEmail = ToText(m_PlayerEmail);
  player.userAge = ParseInt(m_PlayerAge).value_or(0);
  player.division = ToText(m_PlayerDivision);
  if (auto* quiz = quiz::QuizMngr::Instance.Get()) {
    quiz->userInGameDetails = player;
    quiz->SetCatgrySavingDataList();
  }
  // The relay keeps it as the local player's record.
  shell::MessageBus::Publish(shell::RXMsg::Create<shell::MSG_ID::CC_ADD_NEW_USER>(this, player));
}

void LobbyManager2::SaveNewUserData() {
  UserRegistrationData form;
  form.userName = playerNameInput ? playerNameInput->GetText() : Text();
  form.userEmail = emailInput ? emailInput->GetText() : Text();
  form.userDivision = ToText(m_PlayerDivision);
  Prefs::SetString(kSavedFormKey, WriteJson(form));
  if (Prefs::GetInt(kFormSavedOnceKey) == 0) Prefs::SetInt(kFormSavedOnceKey, 1);
  Prefs::Save();
}

void LobbyManager2::CheckIfCanLoadUserRegData() {
  bool offer =
      Prefs::GetInt(kFormSavedOnceKey) != 0 && LobbyPartners::Current().HasCampaign() && Prefs::HasKey(kSavedFormKey);
  ShowHideRegFillDataPopup(offer);
}

void LobbyManager2::ShowHideRegFillDataPopup(bool show) {
  LobbyPartners& partners = LobbyPartners::Current();
  if (partners.IsDownloadingNow() || partners.IsUpdateMenuShown()) show = false;
  if (registrationDataFillPopup) registrationDataFillPopup->SetActive(show);
}

void LobbyManager2::UserRegistrationDataSelectionBtnClick(bool isExistingUser) {
  ShowHideRegFillDataPopup(false);
  if (!isExistingUser) return;
  UserRegistrationData form;
  std::string error;
  if (!ReadJson(Prefs::GetString(kSavedFormKey), form, &error)) {
    Log::Warning("the saved form can't be read: {}", error);
    return;
  }
  if (playerNameInput) playerNameInput->SetText(form.userName.value_or(Text()));
  if (emailInput) emailInput->SetText(form.userEmail.value_or(Text()));
  if (divisionInput) divisionInput->SetText(form.userDivision.value_or(Text()));
  // Switching the toggle on tells the consent screen, as a tap would.
  if (consentToggle) consentToggle->SetIsOn(true);
}

Text LobbyManager2::GetDecryptedUserName(const std::string& nickname) { return ShownPlayerName(ToText(nickname)); }

void LobbyManager2::SetPlayerName(const std::string& value) {
  m_PlayerName = value;
  Log::Info("player name: {}", value);
  if (RoomClient* client = Client()) client->SetNickname(value);
}

void LobbyManager2::RequiredStepToCheckNameScreen() {
  Log::Info("back to the name screen");
  ShowRegistrationView();
}

}  // namespace flickwell::lobby
