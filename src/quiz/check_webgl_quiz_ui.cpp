#include "quiz/check_webgl_quiz_ui.h"

#include <stdexcept>

#include "platform/log.h"
#include "platform/prefs.h"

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

void ApplyGrid(ui::GridLayout& grid, const GridDetails& details, ui::GridLayout::Align align) {
  grid.padding[0] = static_cast<float>(details.padding.left);
  grid.padding[1] = static_cast<float>(details.padding.top);
  grid.padding[2] = static_cast<float>(details.padding.right);
  grid.padding[3] = static_cast<float>(details.padding.bottom);
  grid.cellSize = details.cellSize;
  grid.cellSpacing = details.cellSpacing;
  grid.startCorner = details.startCorner;
  grid.fillRowsFirst = details.startAxisHorizontal;
  grid.align = align;
  grid.fixedCount = details.gridConstraintCount;
  grid.GetDevice().MarkLayoutDirty();
}

void ApplyCounter(Node& counter, const CharacterProgressData& data, bool arabic) {
  auto size = [&](Node& node) {
    node.SetSize(data.charVisitTxtboxWidthHeight);
    if (auto* label = node.Get<ui::Label>()) label->fontSize = data.charVisitCountTxtFontSize;
  };
  size(counter);
  if (!arabic) return;
  const std::string copy = counter.name + "_ArabicTranslator";
  for (Node* child : counter.Children())
    if (child->name.find(copy) != std::string::npos) size(*child);
}

}  // namespace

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
    for (const auto& setting : quizScreenSetting)
      if (setting.orientationType == orientation) {
        preset = &setting;
        break;
      }
    if (!preset) throw std::runtime_error(std::string("no arrangement for ") + NameOf(orientation));
    if (auto* strip = characterProgressGridHolder.Get()) {
      const auto& progress = preset->characterProgressGridDetails;
      ApplyGrid(*strip, progress.gridDetails, ui::GridLayout::Align::Centre);
      const bool arabic = Prefs::GetString("SelectedLanguagePrefs") == "ar";
      for (Node* slot : strip->GetNode().Children()) {
        if (Node* picture = slot->FindChild("characterImg")) picture->localScale = progress.characterImgLocalScale;
        if (Node* counter = slot->FindChild("questCounterTxt")) ApplyCounter(*counter, progress, arabic);
      }
    }
    if (auto* picture = questionImgBoxHolder.Get()) picture->localScale = preset->questionImageHolderScale;
    if (auto* question = questionTextBoxHolder.Get()) question->SetSize(preset->questionTxtboxWidthHeight);
    if (auto* answers = answersGridHolder.Get())
      ApplyGrid(*answers, preset->answersGridDetails, ui::GridLayout::Align::Start);
    Log::Info(std::string("New Orientation Set for : ") + NameOf(orientation));
  } catch (const std::exception& failure) {
    Log::Error(std::string("Exception at the orientation setting for WebGL!!! -> ") + failure.what());
  }
}

}  // namespace flickwell::quiz
