#pragma once

#include <memory>

#include "lobby/registration_form.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "quiz/learning_records.h"

namespace flickwell::lobby {

// A registration screen of its own, beside the lobby's form: name, e-mail address and age, with
// consent, handed to the quiz as a fresh learning record over the bus. A stored mode picks between
// the form and an image viewer. No flow of the lobby opens it.
class RegistrationMngr : public Component {
 public:
  static inline LiveInstance<RegistrationMngr> Instance;

  Ref<Node> registrationView;
  Ref<Node> threatsViewCanvas;
  Ref<Node> waitingApprovalView;
  Ref<Node> registrationCanvas;
  Ref<Node> serverWaitingCanvas;
  quiz::User user;
  Ref<Node> threatsViewMngrRef;
  Ref<Node> invalidTxt;
  Ref<ui::InputField> nameInput, emailInput, ageInput;
  Ref<ui::Button> submitBtn;
  bool regBtnPressed = false;

  void SubmitRegisterBtnClick();
  void SetupGameMode();
  void ShowRegistrationView();
  void HideRegistrationView();
  void ShowImageViewer();
  void HideImageViewer();
  void ApprovalGrantedForPlaying();
  void DisplaySuccessfulRegstratn(bool registered);
  void WaitForApproval();
  // Name and age typed, and an e-mail address that matches the pattern (the notice says when not).
  bool HasAllInputFields();

 protected:
  void Wake() override;
  void Begin() override;
  void Frame() override;
  void PhysicsStep() override;

 private:
  void TabNavBtn();
  // The same pattern as the lobby's form, character for character.
  std::unique_ptr<EmailCheck> emailCheck = std::make_unique<EmailCheck>();
};

}  // namespace flickwell::lobby
