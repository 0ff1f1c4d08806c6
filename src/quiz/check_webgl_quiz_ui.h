#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/layout.h"

namespace flickwell::quiz {

enum class webGLScreenOrientationTypes { None = 0, Portrait = 1, Landscape = 2 };

struct PaddingDetails {
  int left = 0, right = 0, top = 0, bottom = 0;  // layout units
};

struct GridDetails {
  PaddingDetails padding;
  Vec2 cellSize;
  Vec2 cellSpacing;
  ui::GridLayout::Corner startCorner = ui::GridLayout::Corner::TopLeft;
  bool startAxisHorizontal = true;
  int gridConstraintCount = 1;
};

// The category progress strip in one orientation.
struct CharacterProgressData {
  int charVisitCountTxtFontSize = 14;
  Vec2 characterImgLocalScale{1, 1};
  Vec2 charVisitTxtboxWidthHeight;
  GridDetails gridDetails;
};

// How the quiz panel is arranged in one orientation.
struct WebGLQuizScreenUIData {
  webGLScreenOrientationTypes orientationType = webGLScreenOrientationTypes::None;
  Vec2 questionTxtboxWidthHeight;
  Vec2 questionImageHolderScale{1, 1};
  GridDetails answersGridDetails;
  CharacterProgressData characterProgressGridDetails;
};

// Switches the quiz panel between its upright and its wide arrangement, as the page (or the window)
// tells how the screen is turned.
class CheckWebGLQuizUI : public Component {
 public:
  Ref<Node> questionTextBoxHolder;
  Ref<Node> questionImgBoxHolder;
  Ref<ui::GridLayout> answersGridHolder;
  Ref<ui::GridLayout> characterProgressGridHolder;
  webGLScreenOrientationTypes currentWebGLQuizOrientation = webGLScreenOrientationTypes::None;
  std::vector<WebGLQuizScreenUIData> quizScreenSetting;

  // "Landscape" or "Portrait"; any other text does nothing, and the current arrangement is kept.
  void AutoCheckDeviceOrientationForQuizView(const std::string& orientation);
  void SetQuizWebGLUI(webGLScreenOrientationTypes orientation);
};

// Scales the listed quiz elements by the screen's shape, between a tall phone (9/19) and a wider one.
class ScreenAdjusterQuizView : public Component {
 public:
  float smallestScreenRatio = 0.4736842f;  // 9/19
  float biggestScreenRatio = 0.6f;
  std::vector<Ref<Node>> ObjToAdjustList;
  std::vector<float> maxStatsPosYList, minStatsPosYList;  // not applied here
  std::vector<float> maxStatsScaleList, minStatsScaleList;

 protected:
  void Frame() override;
};

// The scale of one element at the screen ratio `widthOverHeight`; the ratio is not clamped.
float QuizViewScale(float widthOverHeight, float smallestRatio, float biggestRatio, float maxScale, float minScale);

}  // namespace flickwell::quiz
