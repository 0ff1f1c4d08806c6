#pragma once

#include <memory>

#include "platform/scene.h"
#include "platform/text.h"
#include "platform/ui/input_field.h"

namespace flickwell::inline platform {
class Pattern;
}

// What the lobby's form and the stand-alone registration screen share: moving between three fields
// with Tab, and the check that lets their submit buttons go.
namespace flickwell::lobby {

// The e-mail pattern of both forms. They ask every physics step, so it runs only when the text has
// changed since the last question.
class EmailCheck {
 public:
  EmailCheck();
  ~EmailCheck();
  EmailCheck(const EmailCheck&) = delete;
  EmailCheck& operator=(const EmailCheck&) = delete;

  // False for no text at all.
  bool Matches(const Text& address);

 private:
  std::unique_ptr<Pattern> pattern;
  Text lastAddress;
  bool checked = false;
  bool matched = false;
};

// One step along first → email → third → first from the field that has the focus now; a press never
// moves the focus twice.
void TabToNextField(ui::InputField* first, ui::InputField* email, ui::InputField* third);

// A typed e-mail address that matches, and the other two fields not empty. The invalid-address
// notice shows while the address does not match; an empty address leaves the notice as it is.
bool FormFieldsReady(EmailCheck& check, const ui::InputField* first, const ui::InputField* email,
                     const ui::InputField* third, Node* invalidNotice);

}  // namespace flickwell::lobby
