#pragma once

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::scenes {

struct Texts;

// The terms and the privacy policy, each on a page of its own that scrolls.
struct ConsentScreen {
  Node* canvas = nullptr;
  Node* terms = nullptr;
  ui::Label* termsText = nullptr;
  ui::Button* termsBack = nullptr;
  ui::Button* toPrivacy = nullptr;
  Node* privacy = nullptr;
  ui::Label* privacyText = nullptr;
  ui::Button* privacyBack = nullptr;
  ui::Button* toTerms = nullptr;
};

ConsentScreen BuildConsentScreen(Device& device, Texts& texts);

}  // namespace flickwell::scenes
