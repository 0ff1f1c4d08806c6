/*
 * Fits the quiz panel to the screen in two independent ways. An orientation text that differs from
 * the arrangement in use picks a preset, whose sizes, scales and grid settings are copied onto the
 * scene's nodes. A second component works out the screen's width over height each frame and
 * rescales a list of nodes from it. Both mark the layout dirty after writing to the nodes.
 */
#include "quiz/check_webgl_quiz_ui.h"

#include <cmath>
#include <stdexcept>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"

namespace flickwell::quiz {

namespace {
const char* NameOf(webGLScreenOrientationTypes orientation) {
  switch (orientation) {
    case webGLScreenOrientationTypes::Portrait:
      return "Portrait";
    case webGLScreenOrientationTypes::Landscape:
      return "Landscape";
    default:
      return "None";
  }
}

void Apply(ui::GridLayout& grid, const GridDetails& details, bool fixedRows) {
  // The grid takes its padding as left, top, right, bottom, which is not the order in which
  // PaddingDetails declares its fields.
  grid.padding[0] = static_cast<float>(details.padding.left);
  grid.padding[1] = static_cast<float>(details.padding.top);
  grid.padding[2] = static_cast<float>(details.padding.right);
  grid.padding[3] = static_cast<float>(details.padding.bottom);
  grid.cellSize = details.cellSize;
  grid.cellSpacing = details.cellSpacing;
  grid.startCorner = details.startCorner;
  // The grid counts its fixed lines along its start axis: a fixed row count fills columns first.
  grid.fillRowsFirst = !fixedRows;
  grid.align = ui::GridLayout::Align::Centre;
  // The same preset field counts rows when fixedRows is set, as for the progress strip, and
  // columns otherwise, as for the answers.
  grid.fixedCount = details.gridConstraintCount;
  grid.GetDevice().MarkLayoutDirty();
}

// Changes a copy of the box and sets it back whole, so that everything in it but the size stays as
// it was.
void Resize(Node& node, Vec2 size) {
  RectBox box = node.Box();
  box.size = size;
  node.SetBox(box);
}
}  // namespace

// Acts only on a change, so a page that repeats the same orientation does not cause the panel to
// be laid out again.
void CheckWebGLQuizUI::AutoCheckDeviceOrientationForQuizView(const std::string& orientation) {
  if (orientation == "Landscape" && currentWebGLQuizOrientation != webGLScreenOrientationTypes::Landscape) {
    Log::Info(std::string("Changing to Landscape View for non-mobile devices from : ") +
              NameOf(currentWebGLQuizOrientation));
    SetQuizWebGLUI(webGLScreenOrientationTypes::Landscape);
  } else if (orientation == "Portrait" && currentWebGLQuizOrientation != webGLScreenOrientationTypes::Portrait) {
    Log::Info(std::string("Changing to Portrait View for mobile devices from : ") +
              NameOf(currentWebGLQuizOrientation));
    SetQuizWebGLUI(webGLScreenOrientationTypes::Portrait);
  }
}

void CheckWebGLQuizUI::SetQuizWebGLUI(webGLScreenOrientationTypes orientation) {
  currentWebGLQuizOrientation = orientation;
  try {
    const WebGLQuizScreenUIData* preset = nullptr;
    // The first preset of the orientation wins; later entries of the same type are not looked at.
    for (const WebGLQuizScreenUIData& entry : quizScreenSetting)
      if (entry.orientationType == orientation) {
        preset = &entry;
        break;
      }
    // Thrown before any node is touched, so a missing preset leaves the panel as it stands. The
    // handler below logs it, and the caller does not see the exception.
    if (!preset) throw std::runtime_error(std::string("no preset for ") + NameOf(orientation));

    if (characterProgressGridHolder) {
      const CharacterProgressData& strip = preset->characterProgressGridDetails;
      Apply(*characterProgressGridHolder, strip.gridDetails, true);
      // Read once for the whole strip, as it decides for every slot whether translated copies need
      // the font size too.
      const bool arabic = Prefs::GetString("SelectedLanguagePrefs") == "ar";
      for (Node* slot : characterProgressGridHolder->GetNode().Children()) {
        if (Node* face = slot->FindChild("characterImg")) face->localScale = strip.characterImgLocalScale;
        Node* counter = slot->FindChild("questCounterTxt");
        if (!counter) continue;
        Resize(*counter, strip.charVisitTxtboxWidthHeight);
        if (auto* label = counter->Get<ui::Label>()) label->fontSize = strip.charVisitCountTxtFontSize;
        if (!arabic) continue;
        // The copies are children of the counter with labels of their own, so setting the
        // counter's label does not reach them. They are found by a part of their name, which must
        // keep this suffix.
        for (Node* copy : counter->Children())
          if (copy->name.find(counter->name + "_ArabicTranslator") != std::string::npos)
            if (auto* label = copy->Get<ui::Label>()) label->fontSize = strip.charVisitCountTxtFontSize;
      }
    }
    if (questionImgBoxHolder) questionImgBoxHolder->localScale = preset->questionImageHolderScale;
    if (questionTextBoxHolder) Resize(*questionTextBoxHolder, preset->questionTxtboxWidthHeight);
    if (answersGridHolder) Apply(*answersGridHolder, preset->answersGridDetails, false);
    GetDevice().MarkLayoutDirty();
    Log::Info(std::string("New Orientation Set for : ") + NameOf(orientation));
  } catch (const std::exception& failure) {
    Log::Error(std::string("Exception at the orientation setting for WebGL!!! -> ") + failure.what());
  }
}

float QuizViewScale(float ratio, float smallestRatio, float biggestRatio, float maxScale, float minScale) {
  return maxScale + std::fabs((biggestRatio - ratio) / (biggestRatio - smallestRatio)) * std::fabs(maxScale - minScale);
}

void ScreenAdjusterQuizView::Frame() {
  auto* interface = ui::Interface::Of(GetDevice());
  if (!interface) return;
  Vec2 screen = interface->OutputSize();
  if (screen.y <= 0) return;
  const float ratio = screen.x / screen.y;
  for (size_t i = 0; i < ObjToAdjustList.size(); ++i) {
    // The three lists belong together by index; an element without a node or without both scales
    // is skipped.
    if (!ObjToAdjustList[i] || i >= maxStatsScaleList.size() || i >= minStatsScaleList.size()) continue;
    const float scale =
        QuizViewScale(ratio, smallestScreenRatio, biggestScreenRatio, maxStatsScaleList[i], minStatsScaleList[i]);
    // The same screen gives exactly the same float again, so an exact comparison is enough to
    // avoid a new layout on every frame.
    if (ObjToAdjustList[i]->localScale == Vec2{scale, scale}) continue;
    ObjToAdjustList[i]->localScale = {scale, scale};
    GetDevice().MarkLayoutDirty();
  }
}

}  // namespace flickwell::quiz
