#include "app/page_calls.h"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/device_orientation.h"
#include "shell/keyboard_script.h"

namespace flickwell::app {

namespace {
struct PageCall {
  std::string operation, text;
};

std::vector<PageCall>& Waiting() {
  static std::vector<PageCall> calls;
  return calls;
}
}  // namespace

void DeliverPageCalls(Device& device) {
  if (Waiting().empty()) return;
  std::vector<PageCall> calls;
  calls.swap(Waiting());
  device.Run([&] {
    for (const PageCall& call : calls) {
      if (call.operation == "IsMobileDevice") {
        if (auto* keyboard = shell::KeyboardScript::Instance.Get()) keyboard->IsMobileDevice(call.text);
      } else if (call.operation == "IsWebGLOrientationLandscape") {
        if (auto* orientation = device.FindComponent<shell::DeviceOrientation>(true))
          orientation->IsWebGLOrientationLandscape(call.text);
      } else {
        Log::Warning("The page called " + call.operation + ", which the game does not know");
      }
    }
  });
}

}  // namespace flickwell::app

// The page calls a component's operation by name with one text.
extern "C" EMSCRIPTEN_KEEPALIVE void flickwell_page_call(const char* operation, const char* text) {
  flickwell::app::Waiting().push_back({operation ? operation : "", text ? text : ""});
}
