/*
 * Keeps one display per device: Install moves ownership into the slot from inside Run, and Current
 * lends a raw pointer.
 */
#include "platform/display.h"

namespace flickwell::inline platform {

namespace {
DeviceLocal<std::unique_ptr<DisplayScale>> installed;
}

DisplayScale* DisplayScale::Current() { return installed->get(); }

void DisplayScale::Install(Device& device, std::unique_ptr<DisplayScale> display) {
  device.Run([&] { *installed = std::move(display); });
}

}  // namespace flickwell::inline platform
