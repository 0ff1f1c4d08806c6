#pragma once

#include <optional>

#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::shell {

// Where a label's text sits in its rectangle, to be put back after right-to-left alignment.
struct TextAlignment {
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Top;
};
TextAlignment AlignmentOf(const ui::Label& label);
void Align(ui::Label& label, TextAlignment alignment);
// The alignment of a right-to-left line: against the right side, in the middle.
inline constexpr TextAlignment kMiddleRight{HorizontalAlignment::Right, VerticalAlignment::Middle};
inline constexpr TextAlignment kMiddleLeft{HorizontalAlignment::Left, VerticalAlignment::Middle};

// Whether the stored interface language reads right to left.
bool ArabicSelected();

// The name ending of the copy that shows a label's text right to left.
inline constexpr const char* kRightToLeftCopySuffix = "_ArabicTranslator";
bool IsRightToLeftCopy(const ui::Label& label);

// `logical` joined and wrapped as `layout` wraps it, in reading order, then each line in display order. The
// layout label is told that it is given display order, so it does not reorder the result again. In the
// Arabic interface a text of its own that holds Arabic is an Arabic sentence and reads right to left, also
// around a long Latin name; what a player types into a field reads as its letters decide.
platform::Text ShapeInLabel(ui::Label& layout, const platform::Text& logical, bool showTashkeel, bool hinduDigits,
                            bool typed = false);

// Shows the text of one label (`txt`, which the interface text table and code write into) fixed for
// right-to-left reading in another label (`visibleText`, its copy): joined, each line in display
// order, wrapped as the copy wraps it. It follows every change of the source one physics step later.
class ArabicAutoUpdateText : public Component {
 public:
  platform::Text Text;  // the logical text of the last fix
  bool ShowTashkeel = false;
  bool UseHinduNumbers = false;
  Ref<ui::Label> txt;
  Ref<ui::Label> visibleText;
  bool setPosToZero = false;  // keep the copy at the middle of its source
  bool isInputField = false;
  TextAlignment initAlignment;
  float sourceAlpha = 1;  // the source's own, given back when its copy is hidden

  void FixTextForUI();
  void PutTextToTranslator();
  // Lays the result out again, so that its glyphs are current.
  void ResetText(bool deleteFontCharacterInfo);
  void SetToInitAlignment(ui::Label& label);

 protected:
  void Shown() override;
  void Begin() override;
  void Frame() override;
  void PhysicsStep() override;

  // What the members placed in scenes do differently from the one the controller attaches.
  bool resetsWhenShown = true;
  bool hidesSourceAtStart = false;
  bool refreshesWhileHidden = false;
  bool keepsInitAlignmentOutsideArabic = false;

 private:
  Routine Refresh();
  std::optional<platform::Text> oldText;
  std::optional<platform::Text> watched;
  bool refreshWaiting = false;  // asked for while the object was hidden
};

// The same, placed in a scene on a label whose source is made invisible at start.
class ArabicAutoUpdateRichText : public ArabicAutoUpdateText {
 public:
  ArabicAutoUpdateRichText();
};

// As the rich-text member, and it keeps up with its source while hidden: the change is fixed as soon
// as the label is shown again (rows of a list, panels that open later).
class ArabicMultilineText : public ArabicAutoUpdateText {
 public:
  ArabicMultilineText();
};

}  // namespace flickwell::shell
