/*
 * Fills a scene's images and then its labels from APIDataHolder, in one pass when the scene
 * starts. It reads the holder only at that moment, so the snapshot must be complete by then; what
 * changes there later doesn't reach this scene. Without a holder the scene keeps its own art and
 * texts.
 */
#include "content/api_data_loader.h"

#include "content/api_data_holder.h"
#include "platform/log.h"

namespace flickwell::content {

void APIDataLoader::Wake() {
  if (instance && instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  instance = this;
}

void APIDataLoader::Begin() { StartRoutine(LoadAll()); }

Routine APIDataLoader::LoadAll() {
  co_await StartRoutine(LoadAllImages());
  co_await StartRoutine(LoadAllUIText());
}

Routine APIDataLoader::LoadAllImages() {
  Log::Info("Loading All API Images");
  if (APIDataHolder* holder = APIDataHolder::instance.Get()) {
    // A picture the campaign does not have leaves the built-in art in place, rather than a blank.
    for (const Ref<ui::Image>& image : backgroundSprite)
      if (image && holder->bgSprite) image->SetSprite(holder->bgSprite);
    for (const Ref<ui::Image>& image : logoSprite) {
      if (!image || !holder->logoSprite) continue;
      image->SetSprite(holder->logoSprite);
      // Only logos take the size of their new picture; backgrounds and rules keep the box the
      // scene gave them.
      image->SetNativeSize();
    }
    for (const Ref<ui::Image>& image : rulesSprite)
      if (image && holder->tutorialSprite) image->SetSprite(holder->tutorialSprite);
  }
  co_await NextFrame{};
}

Routine APIDataLoader::LoadAllUIText() {
  Log::Info("Loading All API UIText");
  if (APIDataHolder* holder = APIDataHolder::instance.Get()) {
    // Two tables matched by position: the text for the identifier at kept[3] is entries[3].
    const auto& kept = holder->uiAllText;
    const auto& entries = holder->uiInterfaceText.textContent;
    for (shell::UITextField& slot : allUITextbox) {
      size_t position = 0;
      while (position < kept.size() && kept[position].uiTextIdentifiers != slot.uiTextIdentifiers) position += 1;
      // Covers an unknown identifier and also a text table shorter than the identifier table.
      if (position >= kept.size() || position >= entries.size()) continue;
      // An entry that is there but holds no text blanks the label, unlike a missing one.
      const Text text = entries[position].value_or(Text());
      for (const Ref<ui::Label>& label : slot.textComponent)
        if (label) label->SetText(text);
      for (const Ref<ui::RichLabel>& label : slot.richTextComponent)
        if (label) label->SetText(text);
    }
  }
  co_await NextFrame{};
}

}  // namespace flickwell::content
