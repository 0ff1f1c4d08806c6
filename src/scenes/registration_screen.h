#pragma once

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"

namespace flickwell::scenes {

struct Texts;

// The registration screen's parts that the lobby wires up.
struct RegistrationScreen {
  Node* root = nullptr;
  ui::InputField* nameField = nullptr;
  ui::InputField* emailField = nullptr;
  ui::InputField* divisionField = nullptr;
  Node* form = nullptr;          // the card with the fields, the consent and the button
  Node* invalidEmail = nullptr;  // shown while the e-mail address does not look right
  ui::Toggle* consent = nullptr;
  ui::Button* consentLinkButton = nullptr;
  ui::RichLabel* consentText = nullptr;
  ui::Label* consentLink = nullptr;
  ui::Button* continueButton = nullptr;
  ui::Label* status = nullptr;
  ui::Button* musicButton = nullptr;
  Ref<ui::Image> musicButtonImage;
};

RegistrationScreen BuildRegistrationScreen(Device& device, Texts& texts);

}  // namespace flickwell::scenes
