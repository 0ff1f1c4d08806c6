/*
 * Makes a player's starting record; fields not set here keep their zero, null or empty defaults.
 */
#include "quiz/learning_records.h"

namespace flickwell::quiz {

User User::Registered(Text name, Text email, int age) {
  User user;
  user.username = std::move(name);
  user.userEmail = std::move(email);
  user.userAge = age;
  user.totalRounds = 1;
  user.playTime = Text();
  return user;
}

}  // namespace flickwell::quiz
