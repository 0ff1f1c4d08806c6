#include "support/lobby_steps.h"

#include <random>

#include "content/content_drop_down.h"
#include "content/update_api_manager.h"
#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/race_rules.h"
#include "legacy/vspc.h"
#include "lobby/chat_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "support/quiz_reader.h"

namespace flickwell::support {

namespace {
constexpr double kRoomWait = 10;         // seconds for the room service to answer
constexpr double kStartButtonWait = 20;  // seconds for the host's start button to light up
constexpr double kMenuWait = 3;          // seconds for the content menu's buttons to slide in and answer
constexpr int kMenuTaps = 5;
constexpr double kSceneWait = 15;  // seconds for a scene to come up, the start scene's splash among it
constexpr double kPanelWait = 2;   // seconds for a panel to open or close
constexpr double kVoiceWait = 10;  // seconds for a device in a room to be logged in to voice

// The first active node of that name under `root`, or null.
Node* Under(Node& root, const std::string& name) {
  for (Node* child : root.Children()) {
    if (!child->ActiveSelf()) continue;
    if (child->name == name) return child;
    if (Node* found = Under(*child, name)) return found;
  }
  return nullptr;
}
// The field tapped, whatever it holds selected and erased, and the text typed in.
bool FillAfresh(SimulatedDevices& devices, int player, Node& input, const std::string& text) {
  if (!devices.Tap(player, input)) return false;
  const bool holds = devices.On(player, [&] {
    auto* field = input.Get<ui::InputField>();
    return field && !field->GetText().empty();
  });
  if (holds) {
    InputEvent all{InputEvent::Kind::KeyDown};
    all.key = Key::A;
    all.control = true;
    devices.InputOf(player).Push(all);
    devices.Key(player, Key::Backspace);
  }
  devices.Type(player, text);
  return true;
}
}  // namespace

bool Register(SimulatedDevices& devices, int player, const std::string& name, const std::string& email) {
  Node* form = devices.Find(player, "RegistrationCanvas");
  if (!form) return false;
  const std::pair<const char*, std::string> fields[] = {
      {"nameTxt", name}, {"emailTxt", email.empty() ? name + "@example.org" : email}, {"divisionTxt", "7B"}};
  for (const auto& field : fields) {
    Node* input = form->FindChild(std::string("Column/Form/Card/") + field.first + "/Input");
    if (!input || !FillAfresh(devices, player, *input, field.second)) return false;
  }
  Node* consent = devices.Find(player, "consentTxt");
  if (!consent || !devices.Tap(player, *consent->FindChild("Box"))) return false;
  devices.Play(0.2);
  return true;
}

bool Host(SimulatedDevices& devices, int player, const std::string& room, int maxPlayers,
          const std::function<void()>& onThePage) {
  if (!ToHostOrJoin(devices, player) || !devices.Tap(player, "hostRoomTxt")) return false;
  Node* page = devices.Find(player, "HostRoomNameInputScreen");
  if (!page) return false;
  if (onThePage) onThePage();
  // The fields keep what was typed into them last time: they are emptied first.
  Node* name = page->FindChild("Column/Card/roomNameTxt/Input");
  Node* count = page->FindChild("Column/Card/playersCountTxt/Input");
  if (!name || !count || !FillAfresh(devices, player, *name, room) ||
      !FillAfresh(devices, player, *count, std::to_string(maxPlayers)))
    return false;
  if (!devices.Tap(player, "createRoomTxt")) return false;
  return devices.PlayUntil([&] { return devices.On(player, [] { return RoomLink::Client().InRoom(); }); }, kRoomWait);
}

bool Join(SimulatedDevices& devices, int player, const std::string& room, const std::function<void()>& onTheList) {
  if (!ToHostOrJoin(devices, player) || !devices.Tap(player, "joinRoomTxt")) return false;
  if (onTheList) onTheList();
  Node* row = nullptr;
  // The room list shows one row per room; the player takes the row that names its room.
  const bool listed = devices.PlayUntil(
      [&] {
        row = nullptr;
        devices.On(player, [&] {
          for (ui::Label* label : devices.At(player).FindComponents<ui::Label>()) {
            if (label->GetNode().name != "RoomName" || ToUtf8(label->GetText()) != room) continue;
            for (Node* up = label->GetNode().Parent(); up; up = up->Parent())
              if (up->name == "RoomRow") row = up;
          }
        });
        return row != nullptr;
      },
      kRoomWait);
  if (!listed || !devices.Tap(player, *row->FindChild("joinTxt"))) return false;
  return devices.PlayUntil([&] { return devices.On(player, [] { return RoomLink::Client().InRoom(); }); }, kRoomWait);
}

// A player waits for the start button to light up before pressing it: the master device enables it only
// once it has heard that a second player came in, which a stalled link can hold back for seconds. A tap
// on the greyed button does nothing.
bool StartMatch(SimulatedDevices& devices, int player) {
  Node* start = nullptr;
  const bool lit = devices.PlayUntil(
      [&] {
        start = devices.Find(player, "startGameTxt");
        return start && devices.On(player, [&] {
          const auto* button = start->GetInParent<ui::Button>();
          return button && button->Interactable();
        });
      },
      kStartButtonWait);
  return lit && devices.Tap(player, *start);
}

namespace {
// Five quick taps on the registration screen's corner and the sub-menu's content entry: the content menu.
bool OpenContentMenu(SimulatedDevices& devices, int player) {
  Node* corner = devices.Find(player, "APIMenuButton");
  if (!corner) return false;
  for (int tap = 0; tap < kMenuTaps; ++tap) {
    if (!devices.Tap(player, *corner)) return false;
    devices.PlayFramesOf(player, 2);
  }
  if (!devices.PlayUntil([&] { return devices.Tap(player, "changeContentTxt"); }, kMenuWait)) return false;
  devices.Play(0.2);
  return true;
}

// The list opened and the row that `choose` picks among its rows' texts tapped.
bool PickInList(SimulatedDevices& devices, int player, bool campaigns,
                const std::function<int(const std::vector<std::string>&)>& choose) {
  auto listOf = [campaigns]() -> content::ContentDropDown* {
    auto* manager = content::UpdateAPIManager::Instance.Get();
    if (!manager) return nullptr;
    return campaigns ? manager->campaignDropDown.Get() : manager->languageDropDown.Get();
  };
  Node* open = devices.On(player, [&] {
    auto* list = listOf();
    return list && list->openButton ? &list->openButton->GetNode() : static_cast<Node*>(nullptr);
  });
  if (!open || !devices.Tap(player, *open)) return false;
  devices.Play(0.2);
  Node* row = devices.On(player, [&] {
    std::vector<Node*> options;
    std::vector<std::string> texts;
    auto* list = listOf();
    if (list && list->rows)
      for (Node* option : list->rows->Children())
        if (auto* text = option->FindChild("Text"); text && text->Get<ui::Label>()) {
          options.push_back(option);
          texts.push_back(ToUtf8(text->Get<ui::Label>()->GetText()));
        }
    const int chosen = options.empty() ? -1 : choose(texts);
    return chosen >= 0 && chosen < static_cast<int>(options.size()) ? options[static_cast<size_t>(chosen)]
                                                                    : static_cast<Node*>(nullptr);
  });
  if (!row || !devices.Tap(player, *row)) return false;
  devices.Play(0.5);
  return true;
}

bool CloseContentMenu(SimulatedDevices& devices, int player) {
  Node* menu = devices.Find(player, "ContentMenu");
  Node* close = menu ? Under(*menu, "closeTxt") : nullptr;
  if (!close || !devices.Tap(player, *close)) return false;
  devices.Play(2);
  return true;
}

bool InRoom(SimulatedDevices& devices, int player) {
  return devices.On(player, [] { return RoomLink::Client().InRoom(); });
}
}  // namespace

bool ChooseLanguage(SimulatedDevices& devices, int player, const std::string& code) {
  if (!OpenContentMenu(devices, player)) return false;
  const bool picked = PickInList(devices, player, false, [&](const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i] == code) return static_cast<int>(i);
    return -1;
  });
  if (!picked || !CloseContentMenu(devices, player)) return false;
  return devices.On(player, [] { return Prefs::GetString("SelectedLanguagePrefs"); }) == code;
}

bool ChooseCampaign(SimulatedDevices& devices, int player, int row) {
  if (!OpenContentMenu(devices, player)) return false;
  const bool picked = PickInList(devices, player, true, [&](const std::vector<std::string>& texts) {
    return static_cast<int>(static_cast<size_t>(row) % texts.size());
  });
  return CloseContentMenu(devices, player) && picked;
}

bool Pressable(SimulatedDevices& devices, int player, Node* button) {
  return button && devices.On(player, [&] {
    if (!button->ActiveInHierarchy()) return false;
    ui::Interface& screen = devices.InterfaceOf(player);
    screen.Layout();
    ui::Graphic* hit = screen.HitTest(screen.PixelCentre(*button));
    for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent())
      if (up == button) return true;
    return false;
  });
}

bool ToHostOrJoin(SimulatedDevices& devices, int player) {
  if (Pressable(devices, player, devices.Find(player, "hostRoomTxt"))) return true;
  return devices.Tap(player, "continueTxt") &&
         devices.PlayUntil([&] { return Pressable(devices, player, devices.Find(player, "hostRoomTxt")); }, kPanelWait);
}

bool LeaveWaitingRoom(SimulatedDevices& devices, int player) {
  if (!devices.Tap(player, "leaveRoomTxt")) return false;
  return devices.PlayUntil([&] { return !InRoom(devices, player); }, kRoomWait);
}

bool SwitchVoice(SimulatedDevices& devices, int player, bool microphone, const std::function<void()>& pressing) {
  auto shown = [&](const char* name) { return Pressable(devices, player, devices.Find(player, name)); };
  // The voice controls' button comes once the device in its room has logged in to voice.
  if (!devices.PlayUntil([&] { return shown("VoiceChatBtn"); }, kVoiceWait) || !devices.Tap(player, "VoiceChatBtn"))
    return false;
  const char* which = microphone ? "MicBtn" : "SpeakerBtn";
  if (!devices.PlayUntil([&] { return shown(which); }, kPanelWait)) return false;
  Node* button = devices.Find(player, which);
  if (!button || !Pressable(devices, player, button)) return false;
  if (microphone && pressing) pressing();
  if (!devices.Tap(player, *button)) return false;
  devices.Play(0.3);
  // The headset note of a first press after a login.
  if (Node* note = devices.Find(player, "HeadsetExperienceNotePopup"))
    if (Node* ok = note->FindChild("Holder/Card/okTxt"); Pressable(devices, player, ok)) devices.Tap(player, *ok);
  Node* screen = devices.Find(player, "VoiceChatScreen");
  Node* close = screen ? screen->FindChild("Holder/Card/closeTxt") : nullptr;
  return close && devices.Tap(player, *close);
}

bool PlayRaceAtThisDevice(SimulatedDevices& devices, int player, bool computer, int colours, double seconds,
                          std::uint64_t seed, double awaySeconds) {
  if (!devices.Tap(player, "raceMenuOpenTxt")) return false;
  if (!devices.PlayUntil([&] { return devices.Find(player, "LudoMainCanvas") != nullptr; }, kSceneWait)) return false;
  devices.Play(0.5);
  if (!devices.Tap(player, computer ? "VS Pc" : "VS Per")) return false;
  devices.Play(0.2);
  for (int more = 2; more < colours; ++more) {
    if (!devices.Tap(player, "+")) return false;
    devices.Play(0.2);
  }
  if (!devices.Tap(player, "playTxt")) return false;
  auto board = [] { return legacy::Game::instance.Get(); };
  if (!devices.PlayUntil([&] { return devices.On(player, [&] { return board() != nullptr; }); }, kSceneWait))
    return false;
  // The die and the computer's choices from the seed too, so that the seed replays the trip.
  devices.On(player, [&] {
    board()->random = Random(seed * 104729 + 17);
    std::uint64_t salt = 0;
    for (legacy::Vspc* computer : devices.At(player).FindComponents<legacy::Vspc>(true))
      computer->random = Random(seed * 7919 + 23 + salt++);
  });
  // A person at the board: the rules closed, each question answered, the die rolled and a pin that can
  // move taken, all with a moment between; once it has played long enough, the way to the menu as soon as
  // nothing covers it, from the board or from the end panel.
  std::mt19937_64 random(seed);
  const double until = devices.Server().Now() + seconds;
  const double latest = until + kSceneWait + awaySeconds;
  // The moment its page goes away, drawn apart from the taps so that they stay as the seed has them.
  std::mt19937_64 moment(seed ^ 0x9e3779b97f4a7c15ULL);
  double awayAt =
      awaySeconds > 0 ? devices.Server().Now() + static_cast<double>(moment() % 1000) / 1000 * seconds : latest + 1;
  while (devices.Server().Now() < latest) {
    devices.Play(0.3 + static_cast<double>(random() % 40) / 100);
    if (devices.Server().Now() >= awayAt) {
      devices.On(player, [&] {
        Log::Info("explorer's trip: sends its page to the background for " + std::to_string(awaySeconds) +
                  " s in the race at its device");
      });
      devices.Freeze(player, awaySeconds);
      awayAt = latest + 1;
    }
    if (devices.Frozen(player)) continue;
    const QuestionSeen question = ReadQuestion(devices, player);
    if (question.open && question.hasQuestion) {
      const bool right = question.wrong.empty() || random() % 4 != 0;
      if (Node* answer = AnswerButton(devices, player, right ? question.right : question.wrong))
        devices.Tap(player, *answer);
      continue;
    }
    if (devices.Server().Now() >= until) {
      Node* toMenu = nullptr;
      for (const char* way : {"raceMenuTxt", "playAgainTxt"})
        if (Node* button = devices.Find(player, way); !toMenu && Pressable(devices, player, button)) toMenu = button;
      if (toMenu && devices.Tap(player, *toMenu)) break;
    }
    Node* next = devices.On(player, [&]() -> Node* {
      legacy::Game* game = board();
      if (!game || !game->manager || !game->manager->player) return nullptr;
      if (game->rulesTutorialHolder && game->rulesTutorialHolder->ActiveInHierarchy())
        return game->rulesTutorialHolder->FindChild("Holder/Card/gotItTxt");
      ui::Button* roll = game->manager->player->buttonBounceDice.Get();
      if (roll && roll->Interactable()) return &roll->GetNode();
      const int colour = legacy::ColourOfPlayer(game->manager->playerTurnID);
      if (!game->verif || game->questionOpen || colour < 0) return nullptr;
      for (int pin = 0; pin < legacy::kPinsPerColour; ++pin)
        if (legacy::MoveTarget(game->pp[colour][pin], game->facedice)) return game->p[colour][pin].Get();
      return nullptr;
    });
    if (next && Pressable(devices, player, next)) devices.Tap(player, *next);
  }
  if (!devices.PlayUntil([&] { return devices.Find(player, "LudoMainCanvas") != nullptr; }, kSceneWait)) return false;
  devices.Play(0.5);
  Node* menu = devices.Find(player, "LudoMainCanvas");
  Node* back = menu ? menu->FindChild("Column/backTxt") : nullptr;
  if (!back || !devices.Tap(player, *back)) return false;
  return devices.PlayUntil([&] { return Pressable(devices, player, devices.Find(player, "continueTxt")); }, kSceneWait);
}

bool BackAtTheForm(SimulatedDevices& devices, int player) {
  return devices.On(player, [] { return !RoomLink::Client().InRoom(); }) &&
         devices.Find(player, "continueTxt") != nullptr;
}

bool TakeTheSavedForm(SimulatedDevices& devices, int player) {
  Node* popup = devices.Find(player, "RegistrationDataFillPopup");
  Node* yes = popup ? popup->FindChild("Holder/Card/savedFormYesTxt") : nullptr;
  return yes && devices.Tap(player, *yes);
}

bool RoomChatConnected(SimulatedDevices& devices, int player) {
  return devices.On(player, [] { return lobby::ChatManager::Instance && lobby::ChatManager::Instance->isConnectd; });
}

bool ChatLineArrives(SimulatedDevices& devices, int from, int to, const std::string& line) {
  if (!devices.Tap(from, "OpenChatBtn")) return false;
  Node& field = *devices.On(from, [] { return &lobby::ChatManager::Instance->msgInput->GetNode(); });
  if (!devices.Fill(from, field, line)) return false;
  Node* panel = devices.Find(from, "RoomChatPanel");
  if (!panel || !devices.Tap(from, *panel->FindChild("Holder/Card/sendTxt"))) return false;
  return devices.PlayUntil(
      [&] {
        return devices.On(to, [&] {
          return ToUtf8(lobby::ChatManager::Instance->allMsgTxtArea->GetText()).find(line) != std::string::npos;
        });
      },
      5);
}

}  // namespace flickwell::support
