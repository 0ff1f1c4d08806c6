/*
 * Links the offline menu's toggle and play button to the game settings and the board scene; an
 * unset control is skipped.
 */
#include "scenes/ui_controller.h"

#include "match/match_records.h"

namespace flickwell::scenes {

void UIController::Wake() {
  using match::GameSettings;
  if (ui::Toggle* toggle = queen.Get()) {
    // Set before the handler is added, so the stored value is not written back.
    toggle->SetIsOn(GameSettings::QueenGame.Get(), false);
    toggle->onValueChanged.Add([](bool on) { GameSettings::QueenGame.Get() = on; });
  }
  if (ui::Button* button = play.Get())
    button->onClick.Add([] { Device::Current().LoadScene(GameSettings::GameScene); });
}

}  // namespace flickwell::scenes
