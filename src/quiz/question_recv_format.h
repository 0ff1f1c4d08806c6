#pragma once

#include "platform/json.h"

namespace flickwell::quiz {

// A request for a question of one category.
struct QuestionRecvFormat {
  int questID = 0;
  int categoryID = 0;    // the category's position, from 0
  int categoryCode = 0;  // categoryID + 1
};
FLICKWELL_RECORD(QuestionRecvFormat, questID, categoryID, categoryCode);

}  // namespace flickwell::quiz
