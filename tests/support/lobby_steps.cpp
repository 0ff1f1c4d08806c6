#include "support/lobby_steps.h"

#include "content/content_drop_down.h"
#include "content/update_api_manager.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::support {

namespace {
constexpr double kRoomWait = 10;         // seconds for the room service to answer
constexpr double kStartButtonWait = 20;  // seconds for the host's start button to light up
constexpr double kMenuWait = 3;          // seconds for the content menu's buttons to slide in and answer
constexpr int kMenuTaps = 5;

// The first active node of that name under `root`, or null.
Node* Under(Node& root, const std::string& name) {
  for (Node* child : root.Children()) {
    if (!child->ActiveSelf()) continue;
    if (child->name == name) return child;
    if (Node* found = Under(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

bool Register(SimulatedDevices& devices, int player, const std::string& name) {
  Node* form = devices.Find(player, "RegistrationCanvas");
  if (!form) return false;
  const std::pair<const char*, std::string> fields[] = {
      {"nameTxt", name}, {"emailTxt", name + "@example.org"}, {"divisionTxt", "7B"}};
  for (const auto& field : fields) {
    Node* input = form->FindChild(std::string("Column/Form/Card/") + field.first + "/Input");
    if (!input || !devices.Fill(player, *input, field.second)) return false;
  }
  Node* consent = devices.Find(player, "consentTxt");
  if (!consent || !devices.Tap(player, *consent->FindChild("Box"))) return false;
  devices.Play(0.2);
  return true;
}

bool Host(SimulatedDevices& devices, int player, const std::string& room, int maxPlayers) {
  if (!devices.Tap(player, "continueTxt") || !devices.Tap(player, "hostRoomTxt")) return false;
  Node* page = devices.Find(player, "HostRoomNameInputScreen");
  if (!page) return false;
  if (!devices.Fill(player, *page->FindChild("Column/Card/roomNameTxt/Input"), room)) return false;
  if (!devices.Tap(player, *page->FindChild("Column/Card/playersCountTxt/Input"))) return false;
  devices.Key(player, Key::End);
  devices.Key(player, Key::Backspace);
  devices.Key(player, Key::Backspace);
  devices.Type(player, std::to_string(maxPlayers));
  if (!devices.Tap(player, "createRoomTxt")) return false;
  return devices.PlayUntil([&] { return devices.On(player, [] { return RoomLink::Client().InRoom(); }); }, kRoomWait);
}

bool Join(SimulatedDevices& devices, int player, const std::string& room) {
  if (!devices.Tap(player, "continueTxt") || !devices.Tap(player, "joinRoomTxt")) return false;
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

bool ChooseLanguage(SimulatedDevices& devices, int player, const std::string& code) {
  Node* corner = devices.Find(player, "APIMenuButton");
  if (!corner) return false;
  for (int tap = 0; tap < kMenuTaps; ++tap) {
    if (!devices.Tap(player, *corner)) return false;
    devices.PlayFramesOf(player, 2);
  }
  if (!devices.PlayUntil([&] { return devices.Tap(player, "changeContentTxt"); }, kMenuWait)) return false;
  devices.Play(0.2);
  Node* open = devices.On(player, [] {
    auto* manager = content::UpdateAPIManager::Instance.Get();
    auto* list = manager ? manager->languageDropDown.Get() : nullptr;
    return list && list->openButton ? &list->openButton->GetNode() : static_cast<Node*>(nullptr);
  });
  if (!open || !devices.Tap(player, *open)) return false;
  devices.Play(0.2);
  Node* row = devices.On(player, [&] {
    Node* found = nullptr;
    auto* list = content::UpdateAPIManager::Instance->languageDropDown.Get();
    if (list->rows)
      for (Node* option : list->rows->Children())
        if (auto* text = option->FindChild("Text");
            text && text->Get<ui::Label>() && ToUtf8(text->Get<ui::Label>()->GetText()) == code)
          found = option;
    return found;
  });
  if (!row || !devices.Tap(player, *row)) return false;
  devices.Play(0.5);
  Node* menu = devices.Find(player, "ContentMenu");
  Node* close = menu ? Under(*menu, "closeTxt") : nullptr;
  if (!close || !devices.Tap(player, *close)) return false;
  devices.Play(2);
  return devices.On(player, [] { return Prefs::GetString("SelectedLanguagePrefs"); }) == code;
}

}  // namespace flickwell::support
