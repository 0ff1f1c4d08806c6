#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/scene.h"
#include "platform/ui/label.h"
#include "shell/ui_text_records.h"

namespace flickwell::shell {

class TextColorsHolder;

// The interface texts of the selected campaign and language, written into every label of every
// slot, and asked for by identifier from code. It lives on a kept object, so the match scene reads
// the same table; the way back to the start destroys it.
class UITextHolder : public Component {
 public:
  static inline LiveInstance<UITextHolder> Instance;

  std::string jsonFilePathInResources = "Quiz/UIText";
  Ref<TextColorsHolder> textColorHolderRef;
  Ref<ui::RichLabel> privacyRichText;
  std::vector<UITextField> allText;
  UIInterfaceText uIInterfaceText;

  // Loads the table for the stored campaign and language from the store, or the built-in one, and applies it.
  Routine LoadUITextFromJson(std::optional<UITextStore> store = std::nullopt);
  void UpdateTextComponents();
  void UpdateTextComponents(const std::string& language);
  Text GetUITextByIndentifier(std::string_view identifier) const;
  // The slot of an identifier, made at the end of the list when the scene has none yet; scene
  // code adds labels through it.
  UITextField& Slot(std::string_view identifier);

 protected:
  void Wake() override;
  void Begin() override;
};

}  // namespace flickwell::shell
