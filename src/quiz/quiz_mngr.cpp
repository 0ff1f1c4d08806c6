#include "quiz/quiz_mngr.h"

namespace flickwell::quiz {

void QuizMngr::Wake() {
  if (Instance && Instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
}

}  // namespace flickwell::quiz
