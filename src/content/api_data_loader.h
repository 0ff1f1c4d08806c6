#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "shell/ui_text_records.h"

namespace flickwell::content {

// Puts what the content holder kept onto a later scene's images and labels when that scene starts.
class APIDataLoader : public Component {
 public:
  static inline LiveInstance<APIDataLoader> instance;

  std::vector<Ref<ui::Image>> logoSprite;
  std::vector<Ref<ui::Image>> backgroundSprite;
  std::vector<shell::UITextField> allUITextbox;
  std::vector<Ref<ui::Image>> rulesSprite;

  Routine LoadAllImages();
  // A slot whose identifier the kept table lacks keeps its scene text.
  Routine LoadAllUIText();

 protected:
  void Wake() override;
  void Begin() override;

 private:
  Routine LoadAll();
};

}  // namespace flickwell::content
