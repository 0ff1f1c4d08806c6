/*
 * Queues the hosting page's calls and hands them to the keyboard and orientation components when
 * DeliverPageCalls runs. The exported function only appends to the queue and touches no component.
 * Beside the queue, the last values heard are kept with the component that got them, so one made
 * by a later scene load is told what it missed.
 */
#include "app/page_calls.h"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "quiz/device_orientation.h"
#include "shell/keyboard_script.h"

namespace flickwell::app {

namespace {
struct PageCall {
  std::string operation, text;
};

// Built on first use, so a call from the page finds the queue however early it comes.
std::vector<PageCall>& Waiting() {
  static std::vector<PageCall> calls;
  return calls;
}

// What the page said last, for the components of a scene that is loaded again: the page says it once.
struct Heard {
  std::string mobile, landscape;
  Ref<shell::KeyboardScript> keyboard;
  Ref<quiz::DeviceOrientation> orientation;
};

Heard& Last() {
  static Heard heard;
  return heard;
}
}  // namespace

void DeliverPageCalls(Device& device) {
  std::vector<PageCall> calls;
  // The swap empties the queue before any component runs: a call that arrives meanwhile waits for
  // the next delivery and can't disturb the loop below.
  calls.swap(Waiting());
  device.Run([&] {
    Heard& last = Last();
    auto* keyboard = shell::KeyboardScript::Instance.Get();
    // Only a component other than the remembered one is told again, and before the queued calls,
    // so that newer values land last.
    if (keyboard && last.keyboard.Get() != keyboard) {
      last.keyboard = keyboard->Self<shell::KeyboardScript>();
      if (!last.mobile.empty()) keyboard->IsMobileDevice(last.mobile);
    }
    auto* orientation = device.FindComponent<quiz::DeviceOrientation>(true);
    if (orientation && last.orientation.Get() != orientation) {
      last.orientation = orientation->Self<quiz::DeviceOrientation>();
      if (!last.landscape.empty()) orientation->IsWebGLOrientationLandscape(last.landscape);
    }
    for (const PageCall& call : calls) {
      // An empty text still goes to the component below but doesn't replace the remembered one.
      if (call.operation == "IsMobileDevice" && !call.text.empty()) last.mobile = call.text;
      if (call.operation == "IsWebGLOrientationLandscape") last.landscape = call.text;
      if (call.operation == "IsMobileDevice") {
        if (auto* keyboard = shell::KeyboardScript::Instance.Get()) keyboard->IsMobileDevice(call.text);
      } else if (call.operation == "IsWebGLOrientationLandscape") {
        if (auto* orientation = device.FindComponent<quiz::DeviceOrientation>(true))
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
  // A null pointer becomes an empty string, since a std::string can't be built from null.
  flickwell::app::Waiting().push_back({operation ? operation : "", text ? text : ""});
}
