#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::shell {

struct TextColorListDetail {
  std::string textType;  // a caption for the list
  Color textColor;
  std::vector<Ref<ui::Label>> textFields;
};

struct RichTextColorListDetail {
  std::string RichTextType;
  Color RichTextColor;
  std::vector<Ref<ui::RichLabel>> RichTextFields;
};

// Tints lists of labels when the scene starts.
class TextColorsHolder : public Component {
 public:
  std::vector<TextColorListDetail> textFieldsList;
  std::vector<RichTextColorListDetail> RichTextFieldsList;
  void UpdateUITextColors();

 protected:
  void Begin() override { UpdateUITextColors(); }
};

// Shows its parent's legacy label in its own rich-text label, following every change.
class UITextToRichText : public Component {
 protected:
  void Begin() override;
  void Frame() override;

 private:
  Ref<ui::Label> source;
  Ref<ui::RichLabel> current;
  Text shown;
};

// An underline made of underscores as long as another label's text.
class UnderlineTest : public Component {
 public:
  Ref<ui::Label> sourceTxt;
  void UpdateUnderline(const Text& source);

 protected:
  void Begin() override;
  void Frame() override;

 private:
  Ref<ui::Label> curTxt;
  Text lastSource;
  bool checked = false;
};

}  // namespace flickwell::shell
