#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"

namespace flickwell::quiz {

enum class webGLScreenOrientationTypes { None = 0, Portrait = 1, Landscape = 2 };

struct PaddingDetails {
  int left = 0, right = 0, top = 0, bottom = 0;  // interface units
};

struct GridDetails {
  PaddingDetails padding;
  Vec2 cellSize;
  Vec2 cellSpacing;
  ui::GridLayout::Corner startCorner = ui::GridLayout::Corner::TopLeft;
  bool startAxisHorizontal = true;
  int gridConstraintCount = 1;
};

struct CharacterProgressData {
  int charVisitCountTxtFontSize = 0;
  Vec2 characterImgLocalScale{1, 1};
  Vec2 charVisitTxtboxWidthHeight;
  GridDetails gridDetails;
};

// One arrangement of the quiz panel, for one way of holding the screen.
struct WebGLQuizScreenUIData {
  webGLScreenOrientationTypes orientationType = webGLScreenOrientationTypes::None;
  Vec2 questionTxtboxWidthHeight;
  Vec2 questionImageHolderScale{1, 1};
  GridDetails answersGridDetails;
  CharacterProgressData characterProgressGridDetails;
};

// Switches the quiz panel between its portrait and landscape arrangements when the page says how the
// screen is turned.
class CheckWebGLQuizUI : public Component {
 public:
  Ref<Node> questionTextBoxHolder;
  Ref<Node> questionImgBoxHolder;
  Ref<ui::GridLayout> answersGridHolder;
  Ref<ui::GridLayout> characterProgressGridHolder;
  webGLScreenOrientationTypes currentWebGLQuizOrientation = webGLScreenOrientationTypes::None;
  std::vector<WebGLQuizScreenUIData> quizScreenSetting;

  // "Landscape" or "Portrait"; any other text does nothing, and so does the arrangement already in place.
  void AutoCheckDeviceOrientationForQuizView(const std::string& orientation);
  void SetQuizWebGLUI(webGLScreenOrientationTypes orientation);
};

}  // namespace flickwell::quiz
