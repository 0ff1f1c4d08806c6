#include "screen_tour.h"

#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "platform/prefs.h"
#include "platform/ui/input_field.h"

namespace flickwell::tools {

namespace {
using lobby::GDRPScreenCtrl;
using lobby::HostJoinRoomManager;
using lobby::LobbyManager2;

// Runs `step` on the game's lobby screens, as their controls would.
template <class Step>
std::function<void(app::GameHost&)> Lobby(Step step) {
  return [step](app::GameHost& game) { game.GetDevice().Run([&] { step(); }); };
}

void Fill(app::GameHost& game, const char* path, const char16_t* text) {
  Device& device = game.GetDevice();
  device.Run([&] {
    Node* canvas = device.Find("RegistrationCanvas");
    Node* field = canvas ? canvas->FindChild(path) : nullptr;
    if (auto* input = field ? field->Get<ui::InputField>() : nullptr) input->SetTextWithoutNotify(text);
  });
}
}  // namespace

std::vector<TourStop> ScreenTour() {
  return {
      {"splash", 2.0, nullptr},
      {"registration", 5.0, nullptr},
      {"registration-filled", 5.5,
       [](app::GameHost& game) {
         Fill(game, "Column/Form/Card/nameTxt/Input", u"Ana");
         Fill(game, "Column/Form/Card/emailTxt/Input", u"ana@example.org");
         Fill(game, "Column/Form/Card/divisionTxt/Input", u"7B");
       }},
      // A player who has been here before is offered the last form.
      {"saved-form-offer", 6.0, Lobby([] {
         Prefs::SetInt("isInitialData", 1);
         Prefs::SetString("SavedRegFillData",
                          R"({"userName":"Ana","userEmail":"ana@example.org","userAge":null,"userDivision":"7B"})");
         lobby::LobbyPartners::Current().hasCampaign = [] { return true; };
         LobbyManager2::Instance->CheckIfCanLoadUserRegData();
       })},
      {"terms", 6.5, Lobby([] {
         LobbyManager2::Instance->UserRegistrationDataSelectionBtnClick(true);
         GDRPScreenCtrl::Instance->OpenTermsOfUseScreen();
       })},
      {"privacy", 7.0, Lobby([] {
         GDRPScreenCtrl::Instance->CloseTermsOfUseScreen();
         GDRPScreenCtrl::Instance->OpenPrivacyPolicyScreen();
       })},
      {"host-or-join", 7.5, Lobby([] {
         GDRPScreenCtrl::Instance->ClosePrivacyPolicyScreen();
         LobbyManager2::Instance->ShowHostOrJoinScreenBtnClick();
       })},
      {"host-form", 8.0, Lobby([] { HostJoinRoomManager::instance->ShowHostRoomNameInputScreen(); })},
      {"host-form-incomplete", 8.5, Lobby([] {
         HostJoinRoomManager::instance->roomMaxPlayersInputfield->SetText(u"");
         HostJoinRoomManager::instance->HostRoom();
       })},
      {"room-list", 9.0, Lobby([] { HostJoinRoomManager::instance->ShowAvailableRoomsScreen(); })},
      {"joining-room", 9.5, Lobby([] {
         HostJoinRoomManager::instance->HideAllHostingScreens();
         HostJoinRoomManager::instance->ShowWaitingScreen("Join");
       })},
      {"room-full", 10.0, Lobby([] {
         LobbyManager2::Instance->StartRoutine(LobbyManager2::Instance->ShowRoomFailureMsgs(32765, "Game full"));
       })},
  };
}

}  // namespace flickwell::tools
