#pragma once

#include <string>

#include "platform/scene.h"

namespace flickwell::quiz {

class CheckWebGLQuizUI;

// Takes the page's word on how the screen is turned and lays the quiz out to match. Only a game on a web
// page hears from a page; elsewhere the call is logged and does nothing.
class DeviceOrientation : public Component {
 public:
  // Whether this device's game runs on a web page; the browser's entry point says so before the first scene.
  static inline DeviceLocal<bool> onWebPage;

  Ref<CheckWebGLQuizUI> quizWebGLUIRef;

  // The page's call: "true" when the screen is wider than tall.
  void IsWebGLOrientationLandscape(const std::string& text);
};

}  // namespace flickwell::quiz
