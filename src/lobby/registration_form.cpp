/*
 * Holds form logic that works on bare fields, where a null pointer counts as a field that is not
 * there. FormFieldsReady is asked over and over and leaves the costly pattern match to the
 * EmailCheck its caller keeps.
 */
#include "lobby/registration_form.h"

#include "lobby/lobby_manager2.h"
#include "platform/pattern.h"

namespace flickwell::lobby {

EmailCheck::EmailCheck() : pattern(std::make_unique<Pattern>(LobbyManager2::MatchEmailPattern)) {}
// Defined here because the header only declares `Pattern`, and deleting it through the unique_ptr
// needs the complete type.
EmailCheck::~EmailCheck() = default;

bool EmailCheck::Matches(const Text& address) {
  if (address.empty()) return false;
  if (!checked || address != lastAddress) {
    lastAddress = address;
    matched = pattern->MatchesWhole(address);
    checked = true;
  }
  return matched;
}

void TabToNextField(ui::InputField* first, ui::InputField* email, ui::InputField* third) {
  // The field that has the focus now decides, before any other moves it.
  if (first && first->IsFocused()) {
    if (email) email->Activate();
  } else if (email && email->IsFocused()) {
    if (third) third->Activate();
  } else if (third && third->IsFocused()) {
    if (first) first->Activate();
  }
}

bool FormFieldsReady(EmailCheck& check, const ui::InputField* first, const ui::InputField* email,
                     const ui::InputField* third, Node* invalidNotice) {
  if (!email || email->GetText().empty()) return false;
  // The notice is settled before the other two fields are read, so a wrong address is reported
  // even while they are still empty.
  if (!check.Matches(email->GetText())) {
    if (invalidNotice && !invalidNotice->ActiveSelf()) invalidNotice->Show();
    return false;
  }
  if (invalidNotice && invalidNotice->ActiveSelf()) invalidNotice->Hide();
  return first && !first->GetText().empty() && third && !third->GetText().empty();
}

}  // namespace flickwell::lobby
