/*
 * Passes the web page's message on to the quiz panel, if one is set; exactly "true" means
 * Landscape, and every other text means Portrait.
 */
#include "quiz/device_orientation.h"

#include "platform/log.h"
#include "quiz/check_webgl_quiz_ui.h"

namespace flickwell::quiz {

void DeviceOrientation::IsWebGLOrientationLandscape(const std::string& text) {
  if (!*onWebPage) {
    Log::Info("This setting does not support non-WebGL Platform");
    return;
  }
  if (auto* quiz = quizWebGLUIRef.Get())
    quiz->AutoCheckDeviceOrientationForQuizView(text == "true" ? "Landscape" : "Portrait");
}

}  // namespace flickwell::quiz
