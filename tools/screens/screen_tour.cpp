/*
 * Lays out a timed walk through the game's screens: when each stop comes, what to do to the game
 * first and what to call the picture. The picture tool runs frames up to a stop's time, calls its
 * step, runs one more frame and saves the picture, or saves none if the name is empty. All steps
 * work on one running game, so each starts from what the earlier ones left, and many close the
 * last screen before opening their own. Changing or moving a stop can therefore change the
 * pictures after it.
 */
#include "screen_tour.h"

#include "content/update_api_manager.h"
#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/host_join_room_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/registration_mngr.h"
#include "match/board_utilities.h"
#include "match/ui_manager.h"
#include "platform/prefs.h"
#include "platform/ui/input_field.h"
#include "quiz/quiz_loader.h"
#include "scenes/developer_bench.h"
#include "shell/native_share.h"

namespace flickwell::tools {

namespace {
using lobby::GDRPScreenCtrl;
using lobby::HostJoinRoomManager;
using lobby::LobbyManager2;

// Runs `step` on the game's lobby screens, as their controls would.
template <class Step>
std::function<void(app::GameHost&)> Lobby(Step step) {
  // The step is copied into the returned function, which is called long after this one has
  // returned.
  return [step](app::GameHost& game) { game.GetDevice().Run([&] { step(); }); };
}

// Shows one popup or screen by name, and hides the one shown by the stop before.
std::function<void(app::GameHost&)> Showing(std::string name, std::string previous = {}) {
  // The old screen is hidden before the new one is shown, so if it is also a parent of the new one
  // it ends up visible. All the parents are shown because a node under a hidden parent would not
  // appear. A later stop hides only the node it names, so parents opened here stay open. A name
  // that isn't found changes nothing.
  return [name, previous](app::GameHost& game) {
    Device& device = game.GetDevice();
    device.Run([&] {
      if (Node* before = previous.empty() ? nullptr : Anywhere(device, previous)) before->Hide();
      for (Node* at = Anywhere(device, name); at; at = at->Parent()) at->Show();
    });
  };
}

// Called from within the steps, so it reads the language as it is when a stop runs, not when the
// list is built.
bool Arabic() { return Prefs::GetString("SelectedLanguagePrefs") == "ar"; }

// Texts a player or a campaign brings, for the Arabic pictures: a name and a question of three lines
// ("Which planet of our solar system is called the red planet, and why does it carry that name? And
// what colour is its sky at sunset?").
constexpr const char16_t* kArabicName = u"\u0644\u064A\u0644\u0649";
constexpr const char16_t* kArabicQuestion =
    u"\u0645\u0627 \u0647\u0648 \u0627\u0644\u0643\u0648\u0643\u0628 \u0627\u0644\u0630\u064A "
    u"\u064A\u0633\u0645\u0649 \u0627\u0644\u0643\u0648\u0643\u0628 \u0627\u0644\u0623\u062D\u0645\u0631 "
    u"\u0641\u064A \u0646\u0638\u0627\u0645\u0646\u0627 \u0627\u0644\u0634\u0645\u0633\u064A\u060C "
    u"\u0648\u0644\u0645\u0627\u0630\u0627 \u064A\u062D\u0645\u0644 \u0647\u0630\u0627 "
    u"\u0627\u0644\u0627\u0633\u0645\u061F \u0648\u0645\u0627 \u0644\u0648\u0646 \u0633\u0645\u0627\u0626\u0647 "
    u"\u0639\u0646\u062F \u0627\u0644\u063A\u0631\u0648\u0628\u061F";
// One text for each of the four answer buttons; the quiz stop reads indexes 0 to 3.
constexpr const char16_t* kArabicAnswers[] = {
    u"\u0627\u0644\u0645\u0631\u064A\u062E", u"\u0627\u0644\u0632\u0647\u0631\u0629",
    u"\u0627\u0644\u0645\u0634\u062A\u0631\u064A", u"\u0639\u0637\u0627\u0631\u062F"};

// The part before the first slash is looked up anywhere in the scenes, and the rest is a path
// below that node: "MatchCanvas/Column/PlayerCards/PlayerOne/Name" finds MatchCanvas, then follows
// "Column/PlayerCards/PlayerOne/Name". Without a slash the found node itself must carry the label.
// A missing node or label is passed over without a word, so a mistyped path shows only in the
// picture. It doesn't enter Run itself; the callers do.
void SetLabel(Device& device, std::string_view path, const Text& text) {
  const size_t slash = path.find('/');
  Node* root = Anywhere(device, path.substr(0, slash));
  Node* at = root && slash != std::string_view::npos ? root->FindChild(path.substr(slash + 1)) : root;
  if (ui::Label* label = at ? at->Get<ui::Label>() : nullptr) label->SetText(text);
}

// The path starts below RegistrationCanvas. Unlike SetLabel, this enters Run itself, so a step can
// call it directly. A field that isn't found is skipped.
void Fill(app::GameHost& game, const char* path, const char16_t* text) {
  Device& device = game.GetDevice();
  device.Run([&] {
    Node* canvas = device.Find("RegistrationCanvas");
    Node* field = canvas ? canvas->FindChild(path) : nullptr;
    if (auto* input = field ? field->Get<ui::InputField>() : nullptr) input->SetTextWithoutNotify(text);
  });
}
}  // namespace

// A node by name anywhere in the loaded scenes, shown or not.
Node* Anywhere(Device& device, std::string_view name) {
  // Walks the tree with its own stack, taking the newest entry first. With roots A and B, and B1
  // and B2 under B, the order is B, B2, B1, A. If several nodes share a name, the one met first in
  // that order is returned, so names looked up here should be unique.
  std::vector<Node*> open(device.Roots().begin(), device.Roots().end());
  while (!open.empty()) {
    Node* node = open.back();
    open.pop_back();
    if (node->name == name) return node;
    open.insert(open.end(), node->Children().begin(), node->Children().end());
  }
  return nullptr;
}

// Times have to rise from stop to stop, because the clock only runs forward; a stop with an
// earlier time would simply run at once. Pictures are numbered as they are saved and nameless
// stops aren't counted, so registration-first-look gets 02, and a new named stop shifts the
// numbers of all that follow.
std::vector<TourStop> ScreenTour() {
  return {
      {"splash", 2.0, nullptr},
      // The form as it first shows, before the right-to-left copies are made: nothing may move after this.
      {"registration-first-look", 4.8, nullptr},
      // The right-to-left copies are in place 3 seconds after the language is first read (at 5 s).
      {"registration", 8.5, nullptr},
      {"", 8.8,
       [](app::GameHost& game) {
         Fill(game, "Column/Form/Card/nameTxt/Input", u"Ana");
         Fill(game, "Column/Form/Card/emailTxt/Input", u"ana@example.org");
         Fill(game, "Column/Form/Card/divisionTxt/Input", u"7B");
       }},
      // A field shows what it was given from the next frame on.
      {"registration-filled", 9.0, nullptr},
      // A player who has been here before is offered the last form.
      {"saved-form-offer", 9.5, Lobby([] {
         // The saved form holds the same three values that were typed at 8.8 s, and no age. Both
         // prefs are written before the last call of this step, which decides whether to offer the
         // form.
         Prefs::SetInt("isInitialData", 1);
         Prefs::SetString("SavedRegFillData",
                          R"({"userName":"Ana","userEmail":"ana@example.org","userAge":null,"userDivision":"7B"})");
         // Replaces the campaign check with a plain yes. No later stop puts the old one back, so
         // the answer holds for the rest of the tour.
         lobby::LobbyPartners::Current().hasCampaign = [] { return true; };
         LobbyManager2::Instance->CheckIfCanLoadUserRegData();
       })},
      {"terms", 10.0, Lobby([] {
         // Answers the offer opened by the stop before, so that it doesn't stay up behind the
         // terms.
         LobbyManager2::Instance->UserRegistrationDataSelectionBtnClick(true);
         GDRPScreenCtrl::Instance->OpenTermsOfUseScreen();
       })},
      {"privacy", 10.5, Lobby([] {
         GDRPScreenCtrl::Instance->CloseTermsOfUseScreen();
         GDRPScreenCtrl::Instance->OpenPrivacyPolicyScreen();
       })},
      {"host-or-join", 11.0, Lobby([] {
         GDRPScreenCtrl::Instance->ClosePrivacyPolicyScreen();
         LobbyManager2::Instance->ShowHostOrJoinScreenBtnClick();
       })},
      {"host-form", 11.5, Lobby([] { HostJoinRoomManager::instance->ShowHostRoomNameInputScreen(); })},
      {"host-form-incomplete", 12.0, Lobby([] {
         // The player limit is blanked first, so that HostRoom is pressed on a form that can't be
         // complete.
         HostJoinRoomManager::instance->roomMaxPlayersInputfield->SetText(u"");
         HostJoinRoomManager::instance->HostRoom();
       })},
      {"room-list", 12.5, Lobby([] { HostJoinRoomManager::instance->ShowAvailableRoomsScreen(); })},
      {"joining-room", 13.0, Lobby([] {
         HostJoinRoomManager::instance->HideAllHostingScreens();
         HostJoinRoomManager::instance->ShowWaitingScreen("Join");
       })},
      {"room-full", 13.5, Lobby([] {
         // The messages come from a routine, which has to be started on the lobby manager. The
         // next stop hides the popup.
         LobbyManager2::Instance->StartRoutine(LobbyManager2::Instance->ShowRoomFailureMsgs(32765, "Game full"));
       })},
      // As the host sees it in a room: the start button, and the chat buttons at the foot of the screen.
      {"waiting-room", 14.0,
       [](app::GameHost& game) {
         // Showing only builds a function; the second pair of brackets runs it at once. The three
         // calls after it name no previous screen, so the player list stays up beneath them.
         Showing("PlayersListScreen", "RoomFailurePopup")(game);
         for (const char* shown : {"startGameTxt", "OpenChatBtn", "ChatMenu"}) Showing(shown)(game);
       }},
      {"no-internet", 14.5,
       [](app::GameHost& game) {
         // Showing hides one node at a time, so each chat control shown for the waiting room needs
         // its own call before the list is swapped for the panel.
         for (const char* hidden : {"OpenChatBtn", "ChatMenu"}) Showing("", hidden)(game);
         Showing("NoInternetPanel", "PlayersListScreen")(game);
       }},
      {"disconnected", 15.0, Showing("DisconnectedPopup", "NoInternetPanel")},
      {"room-connection-lost", 15.5, Showing("RoomConnectionLostPopup", "DisconnectedPopup")},
      {"data-missing", 16.0, Showing("DataMissingAlert", "RoomConnectionLostPopup")},
      {"start-prompt", 16.5, Showing("AskStartGame", "DataMissingAlert")},
      {"content-menu", 17.0,
       [](app::GameHost& game) {
         // The start prompt was opened by node name, so it is closed the same way, before the
         // hosting screens are closed through their manager.
         Showing("", "AskStartGame")(game);
         game.GetDevice().Run([] {
           HostJoinRoomManager::instance->HideAllHostingScreens();
           content::UpdateAPIManager::Instance->ClickOpenContentChangeMenu();
         });
       }},
      {"download-confirmation", 17.5, Showing("DownloadConfirmation", "ContentMenu")},
      {"server-error", 18.0, Showing("ServerErrorPopup", "DownloadConfirmation")},
      {"restart", 18.5, Showing("RestartScreen", "ServerErrorPopup")},
      {"extra-download", 19.0, Showing("ExtraDownloadScreen", "RestartScreen")},
      {"connecting", 19.5, Showing("ConnectingToServer", "ExtraDownloadScreen")},
      {"auto-update", 20.0, Showing("AutoUpdatePopup", "ConnectingToServer")},
      {"standalone-registration", 20.5,
       [](app::GameHost& game) {
         // Hides the whole canvas here, not just the popup that the stop before named.
         Showing("", "AutoUpdateCanvas")(game);
         game.GetDevice().Run([] {
           // An entry can be an empty reference, hence the test before hiding.
           for (const Ref<Node>& button : content::UpdateAPIManager::Instance->apiSettingSubMenuBtnsToMove)
             if (button) button->Hide();
           lobby::RegistrationMngr::Instance->SetupGameMode();
           // Comes after SetupGameMode, on the form it has set up. In the other languages the name
           // field is left alone.
           if (Arabic()) lobby::RegistrationMngr::Instance->nameInput->SetText(kArabicName);
         });
       }},
      {"standalone-waiting", 21.0, Lobby([] { lobby::RegistrationMngr::Instance->WaitForApproval(); })},
      {"image-viewer", 21.5, Lobby([] {
         lobby::RegistrationMngr::Instance->HideRegistrationView();
         lobby::RegistrationMngr::Instance->ShowImageViewer();
       })},
      {"server-waiting", 22.0, Lobby([] {
         lobby::RegistrationMngr::Instance->HideImageViewer();
         lobby::RegistrationMngr::Instance->serverWaitingCanvas->Show();
       })},
      // The match scene, as a player who came through the lobby sees it.
      {"", 22.5, Lobby([] { Device::Current().LoadScene("CarromGame"); })},
      {"match", 25.0,
       [](app::GameHost& game) {
         Device& device = game.GetDevice();
         device.Run([&] {
           // Only the first player's name follows the language; the second stays Ben, so the
           // Arabic picture shows both scripts side by side.
           SetLabel(device, "MatchCanvas/Column/PlayerCards/PlayerOne/Name", Arabic() ? kArabicName : u"Ana");
           SetLabel(device, "MatchCanvas/Column/PlayerCards/PlayerTwo/Name", u"Ben");
         });
       }},
      {"quiz", 25.5,
       [](app::GameHost& game) {
         Device& device = game.GetDevice();
         device.Run([&] {
           // Showing enters Run again from inside this Run, so nested calls have to work; the end
           // panel does the same.
           Showing("QuizCanvas")(game);
           // A question of the stored bank, in the tour's language; the long Arabic one shows three lines.
           const quiz::QuizLoader* loader = quiz::QuizLoader::Instance.Get();
           // Ends up as the first question with at least four answers, one for each button. It
           // stays null if the loader or its quiz is missing, or if no question has that many.
           const quiz::Question* stored = nullptr;
           if (loader && loader->quiz)
             for (const quiz::Question& question : loader->quiz->questionList)
               if (!stored && question.answers.size() >= 4) stored = &question;
           // Without a stored question, the canvas keeps the texts it has. Arabic goes on because
           // it brings its own. Past this line stored can be null only in Arabic, where neither
           // use below reads it.
           if (!stored && !Arabic()) return;
           SetLabel(device, "QuizCanvas/Column/QuestionCard/Card/QuestionBox/QuestionText",
                    Arabic() ? Text(kArabicQuestion) : stored->question);
           // The buttons are nodes named 0 to 3, so i = 2 writes to
           // "QuizCanvas/Column/AnswerButtons/2/Face/AnswerText".
           for (size_t i = 0; i < 4; ++i)
             SetLabel(device, "QuizCanvas/Column/AnswerButtons/" + std::to_string(i) + "/Face/AnswerText",
                      Arabic() ? Text(kArabicAnswers[i]) : stored->answers[i].answer);
         });
       }},
      {"rules", 26.0,
       [](app::GameHost& game) {
         game.GetDevice().Run([&] {
           // The quiz canvas would otherwise still be up under the rules and the end panel.
           if (Node* quiz = Anywhere(game.GetDevice(), "QuizCanvas")) quiz->Hide();
           match::UIManager::instance->ShowHideRules(true);
         });
       }},
      {"end-panel", 26.5,
       [](app::GameHost& game) {
         Device& device = game.GetDevice();
         device.Run([&] {
           match::UIManager::instance->ShowHideRules(false);
           Showing("GameOverPanel")(game);
           Node* names = Anywhere(device, "Names");
           Node* scores = Anywhere(device, "Scores");
           const Text shown[] = {Arabic() ? kArabicName : u"Ana", u"Ben"};
           // Skips the rows if either column is missing. Each column needs at least two children
           // that carry a label: row 0 gets the first player with 12, row 1 Ben with 7. The rows
           // are shown one by one, as they may start out hidden.
           for (int i = 0; i < 2 && names && scores; ++i) {
             names->Children()[i]->Show();
             names->Children()[i]->Get<ui::Label>()->SetText(shown[i]);
             scores->Children()[i]->Show();
             scores->Children()[i]->Get<ui::Label>()->SetText(i == 0 ? u"12" : u"7");
           }
         });
       }},
      {"", 27.0, Lobby([] {
         // Presses the share button without taking a picture; the next stop, half a second or
         // about 30 frames later, shows what came of it.
         if (auto* share = Device::Current().FindComponent<shell::NativeShare>()) share->ShareScreenShotBtn();
       })},
      {"shared", 27.5, nullptr},
      // The developers' scene, which no player's screen leads to, with its test banner up.
      {"", 28.0, Lobby([] { Device::Current().LoadScene(scenes::kDeveloperBenchScene); })},
      {"developer-bench", 28.5, Lobby([] {
         // The scene was asked for half a second earlier. If it has no such component, the picture
         // is still taken, just without the banner.
         if (auto* banners = Device::Current().FindComponent<match::NotificationMngr>()) banners->TestNotifyButton();
       })},
  };
}

}  // namespace flickwell::tools
