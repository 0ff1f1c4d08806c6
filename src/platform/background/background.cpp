/*
 * Keeps a pointer to the workers in each device's locals and hands work to them, or runs it on the
 * caller's thread when that pointer is null.
 */
#include "platform/background.h"

namespace flickwell::inline platform {
namespace {

// The address names the device-local slot that holds each device's workers.
const char kWorkersSlot = 0;
BackgroundWorkers*& SlotOf(Device& device) { return device.Locals().Get<BackgroundWorkers*>(&kWorkersSlot); }

}  // namespace

std::shared_ptr<BackgroundTask> InlineWorkers::Start(std::function<void()> work) {
  auto task = std::make_shared<BackgroundTask>();
  work();
  // Finished before the caller gets it, so a loop waiting on Done ends without passing a frame.
  task->Finish();
  return task;
}

void SetBackgroundWorkers(Device& device, BackgroundWorkers* workers) { SlotOf(device) = workers; }

std::shared_ptr<BackgroundTask> RunInBackground(Device& device, std::function<void()> work) {
  if (BackgroundWorkers* workers = SlotOf(device)) return workers->Start(std::move(work));
  InlineWorkers now;
  return now.Start(std::move(work));
}

}  // namespace flickwell::inline platform
