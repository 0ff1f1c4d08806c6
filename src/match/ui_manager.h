#pragma once

#include <vector>

#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::match {

// The match screen's manager: the rules panel, the way back to the start scene and out of the game,
// the medals on the player cards and the end-of-match panel.
class UIManager : public Component {
 public:
  static inline LiveInstance<UIManager> instance;

  Ref<Node> rulesTutorialHolder;
  bool quitOnce = true;
  Ref<ui::Label> finalResultTextbox;
  Ref<Node> gameOverUIObj;
  Ref<Node> miniLeaderboardNamesHolder, miniLeaderboardScoresHolder;
  Ref<ui::Button> shareBtn, gameQuitBtn;
  Ref<Node> starSheetObj;
  std::vector<Sprite> winPosMedalSprite = std::vector<Sprite>(2);
  std::vector<Ref<Node>> winMedalPosObj = std::vector<Ref<Node>>(2);

  void ShowHideRules(bool activeStatus);
  void LeaveCurrentRoomGame();
  Routine GoBackToRegistration();
  void QuitApplicationBtnClick();
  Routine DisconnectAndLoad(bool isQuitting);
  Routine DestroyAllRegObjectsonGameScene();
  void VisualizePlayerPositions();
  Routine ShowSessionEndPanel();

 protected:
  void Wake() override;
};

}  // namespace flickwell::match
