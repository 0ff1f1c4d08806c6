/*
 * Takes a registration from typed fields to a user record published on the message bus. Each
 * physics step decides whether the submit button can be pressed, and a press builds the record,
 * hides the views and publishes it. Messages drive the same views: a successful registration shows
 * the waiting view, and a granted approval hides everything and publishes the record held in
 * `user`.
 */
#include "lobby/registration_mngr.h"

#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/registration_form.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui/interface.h"
#include "quiz/quiz_messages.h"
#include "shell/rx_msg.h"
#include "shell/sfx_manager.h"

namespace flickwell::lobby {

using shell::MessageBus;
using shell::MSG_ID;
using shell::RXMsg;

// The first live instance stays; a later one destroys its own node and leaves `Instance` as it
// was.
void RegistrationMngr::Wake() {
  GetNode().KeepAcrossScenes();
  if (Instance && Instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
}

void RegistrationMngr::Begin() {
  MessageBus::Subscribe(*this, [this](const RXMsg& message) {
    if (message.msgID == MSG_ID::REGSTRATN_SUCCESS) {
      // A message that carries no value gives a null pointer here and is ignored.
      if (const bool* registered = message.DataOf<MSG_ID::REGSTRATN_SUCCESS>()) DisplaySuccessfulRegstratn(*registered);
    } else if (message.msgID == MSG_ID::APPROVAL_GRANTED_TO_START_PLAYING) {
      ApprovalGrantedForPlaying();
    }
  });
}

void RegistrationMngr::Frame() {
  if (auto* interface = ui::Interface::Of(GetDevice()); interface && interface->KeyDown(Key::Tab)) TabNavBtn();
}

void RegistrationMngr::TabNavBtn() { TabToNextField(nameInput.Get(), emailInput.Get(), ageInput.Get()); }

bool RegistrationMngr::HasAllInputFields() {
  return FormFieldsReady(*emailCheck, nameInput.Get(), emailInput.Get(), ageInput.Get(), invalidTxt.Get());
}

void RegistrationMngr::PhysicsStep() {
  if (!submitBtn) return;
  // Consent is read anew each step, so withdrawing it locks the button again. Without a live
  // consent screen there is no consent.
  bool consent = GDRPScreenCtrl::Instance && GDRPScreenCtrl::Instance->isGDRPSelected;
  // HasAllInputFields stands first in the condition because it also shows and hides the
  // invalid-address notice; behind the other two it would be skipped while either is false.
  submitBtn->SetInteractable(HasAllInputFields() && !regBtnPressed && consent);
}

void RegistrationMngr::SubmitRegisterBtnClick() {
  if (shell::SFXManager* sound = shell::SFXManager::Instance.Get())
    sound->PlayOneShotSound(shell::SFXManager::SoundTrack::RegistrationBtn, false);
  std::optional<int> age = ageInput ? ParseInt(ageInput->GetText()) : std::nullopt;
  // An age that does not parse stops here, with `user` and `regBtnPressed` unchanged, so the
  // button can be pressed again after a correction.
  if (!age) return;
  user = quiz::User::Registered(nameInput ? nameInput->GetText() : Text(), emailInput ? emailInput->GetText() : Text(),
                                *age);
  // Keeps the button locked from the next physics step on; nothing in this class clears it.
  regBtnPressed = true;
  ApprovalGrantedForPlaying();
}

// The message carries `user` as it stands at the call, so the submit path fills the record first.
void RegistrationMngr::ApprovalGrantedForPlaying() {
  if (registrationView) registrationView->Hide();
  if (waitingApprovalView) waitingApprovalView->Hide();
  if (registrationCanvas) registrationCanvas->Hide();
  MessageBus::Publish(RXMsg::Create<MSG_ID::SET_USER_STATS_ATSTART>(this, user));
}

void RegistrationMngr::DisplaySuccessfulRegstratn(bool registered) {
  if (!registered) {
    Log::Info("User Can't Register");
    return;
  }
  Log::Info("User Registered");
  WaitForApproval();
}

void RegistrationMngr::WaitForApproval() {
  Log::Info("Waiting for Approval from SERVER");
  if (registrationView) registrationView->Hide();
  if (waitingApprovalView) waitingApprovalView->Show();
}

void RegistrationMngr::SetupGameMode() {
  const std::string mode = Prefs::GetString("SelectedMode");
  // No stored mode means the form. A value that is neither of the two names opens nothing, yet the
  // server waiting canvas is hidden in each case.
  if (mode.empty() || mode == "GameMode")
    ShowRegistrationView();
  else if (mode == "ShowThreats")
    ShowImageViewer();
  if (serverWaitingCanvas) serverWaitingCanvas->Hide();
}

void RegistrationMngr::ShowRegistrationView() {
  // An open canvas is left alone, so a call while the waiting view shows does not put the form
  // back over it.
  if (registrationCanvas && registrationCanvas->ActiveSelf()) return;
  if (registrationCanvas) registrationCanvas->Show();
  if (registrationView) registrationView->Show();
  if (waitingApprovalView) waitingApprovalView->Hide();
}

void RegistrationMngr::HideRegistrationView() {
  if (registrationCanvas) registrationCanvas->Hide();
  if (registrationView) registrationView->Hide();
  if (waitingApprovalView) waitingApprovalView->Hide();
}

void RegistrationMngr::ShowImageViewer() {
  if (threatsViewCanvas && threatsViewCanvas->ActiveInHierarchy()) return;
  if (threatsViewMngrRef) threatsViewMngrRef->Show();
  if (threatsViewCanvas) threatsViewCanvas->Show();
}

void RegistrationMngr::HideImageViewer() {
  // A canvas hidden by itself or through a parent counts as closed, and then the other node is not
  // touched either.
  if (!threatsViewCanvas || !threatsViewCanvas->ActiveInHierarchy()) return;
  threatsViewCanvas->Hide();
  if (threatsViewMngrRef) threatsViewMngrRef->Hide();
}

}  // namespace flickwell::lobby
