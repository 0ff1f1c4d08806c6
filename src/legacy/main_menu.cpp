/*
 * Runs the race menu by the name of the pressed control and switches between scenes. The mode and
 * player count gather in lp as text, are shown by ShowChoice, and reach the board's scene only
 * when Play copies them to chosen.
 */
#include "legacy/main_menu.h"

#include "legacy/race_room.h"
#include "platform/log.h"
#include "platform/sound_source.h"

namespace flickwell::legacy {

namespace {
constexpr int kFewest = 2, kMost = 4;
}

void Main::Begin() {
  GetDevice().timeScale = 1;
  if (ui::Label* count = num.Get()) count->SetText(ToText(std::to_string(i)));
  // The count in i wins over the default text in lp.
  lp[1] = std::to_string(i);
}

void Main::Button(const std::string& selected) {
  auto show = [](const Ref<Node>& node, bool on) {
    if (Node* panel = node.Get()) panel->SetActive(on);
  };
  if (selected == "VS Pc") {
    lp[0] = "VSPc";
    show(Panel2, false);
    show(Panel1, true);
    ShowChoice();
  } else if (selected == "VS Per") {
    lp[0] = "VSPer";
    show(Panel3, false);
    show(Panel1, true);
    ShowChoice();
  } else if (selected == "Retur") {
    show(Panel1, false);
    show(Panel2, true);
    show(Panel3, true);
  } else if (selected == "Play") {
    ShowChoice();
    // Copied before the load, because the board's scene reads its mode and count from here.
    chosen.Get() = lp;
    GetDevice().LoadScene("LudoGameScene");
  } else if (selected == "+" || selected == "-") {
    // The count stays within 2 to 4: at 3 a plus gives 4, and another plus leaves it there.
    if (selected == "+" && i <= kMost - 1) i += 1;
    if (selected == "-" && i > kFewest) i -= 1;
    if (ui::Label* count = num.Get()) count->SetText(ToText(std::to_string(i)));
    lp[1] = std::to_string(i);
    ShowChoice();
  } else if (selected == "SoundOn") {
    // The control named SoundOn mutes, and SoundOf brings the volume back to 1.
    show(PanelOf, true);
    show(PanelOn, false);
    if (auto* sound = SoundSystem::Of(GetDevice())) sound->listenerVolume = 0;
  } else if (selected == "SoundOf") {
    show(PanelOn, true);
    show(PanelOf, false);
    if (auto* sound = SoundSystem::Of(GetDevice())) sound->listenerVolume = 1;
  }
}

// The mode and the count as they stand, before Play takes them to the board.
void Main::ShowChoice() {
  if (ui::Label* mode = V1.Get()) mode->SetText(ToText(lp[0]));
  if (ui::Label* count = v2.Get()) count->SetText(ToText(lp[1]));
}

void Main::BackToStart() {
  // Never reset here, so a second press can't start another leave.
  if (leaving) return;
  leaving = true;
  StartRoutine(LeaveAndLoad(GetDevice(), true, false, "Corvane"));
}

void Loading::Touched() { Log::Info("touch"); }

void Loading::ActivateCorvaneScene() { GetDevice().LoadScene("Corvane"); }

void ReloadMainScene::PhysicsStep() {
  if (isInited) return;
  isInited = true;
  GetDevice().LoadScene("Trundlepath_MainGame");
}

}  // namespace flickwell::legacy
