#pragma once

#include "match/match_records.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::scenes {

struct Texts;

}  // namespace flickwell::scenes

namespace flickwell::match {
class CameraAdjust;
}

namespace flickwell::scenes {

// The match screen over the board, drawn for a 390 x 844 phone and fitted to shorter ones (a smaller board): the Leave
// and Rules buttons, the two player cards with their turn rings, the turn line, the placement sliders, the power bar,
// the notice line and the Chat and Voice buttons; then the rules panel and the end panel over it all, and over those
// the message of a lost connection.
struct MatchScreen {
  Node* root = nullptr;
  match::GamePlayInformation info;
  ui::Button* leave = nullptr;
  ui::Button* rules = nullptr;
  ui::Button* chat = nullptr;
  ui::Button* voice = nullptr;
  ui::Label* turnLine = nullptr;
  ui::Label* notice = nullptr;
  ui::Image* timerOne = nullptr;
  ui::Image* timerTwo = nullptr;
  Node* medals[2] = {nullptr, nullptr};
  Node* leftMarkers[2] = {nullptr, nullptr};  // shown on a card once its player has left
  Node* rulesPanel = nullptr;
  ui::Button* rulesClose = nullptr;
  ui::Button* rulesTutorial = nullptr;  // opens the game tutorial
  Node* endPanel = nullptr;
  Node* celebration = nullptr;
  Node* names = nullptr;
  Node* scores = nullptr;
  ui::Button* playAgain = nullptr;
  ui::Button* share = nullptr;
  ui::Label* shareNotice = nullptr;  // what the share did
  // Over everything once the room service is gone: the way back to the lobby.
  Node* connectionLostPanel = nullptr;
  ui::Button* connectionLostOk = nullptr;
};

// The board's camera, when there is one, is zoomed to the room that the screen leaves the board.
MatchScreen BuildMatchScreen(Device& device, Texts& texts, match::CameraAdjust* camera = nullptr);

}  // namespace flickwell::scenes
