#pragma once

#include <optional>

#include "platform/json.h"

namespace flickwell::lobby {

// The registration form as the device keeps it, to offer it again at the next start. The form has
// no age field, so `userAge` stays empty and is stored as null.
struct UserRegistrationData {
  std::optional<Text> userName;
  std::optional<Text> userEmail;
  std::optional<Text> userAge;
  std::optional<Text> userDivision;
};
FLICKWELL_RECORD(UserRegistrationData, userName, userEmail, userAge, userDivision);

}  // namespace flickwell::lobby
