#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/scene.h"

// Work that would hold a frame, such as decoding a large picture or writing a large file, handed to another
// thread where the back end has one. The work must touch nothing but what it was given; the routine that
// started it waits a frame at a time until it is done, then reads what it left:
//   std::shared_ptr<BackgroundTask> task = RunInBackground(GetDevice(), [out] { out->png = EncodePng(...); });
//   while (!task->Done()) co_await NextFrame{};
namespace flickwell::inline platform {

class BackgroundTask {
 public:
  bool Done() const { return done.load(std::memory_order_acquire); }
  void Finish() { done.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> done{false};
};

// What a back end offers: workers that run tasks in the order they came.
class BackgroundWorkers {
 public:
  virtual ~BackgroundWorkers() = default;
  virtual std::shared_ptr<BackgroundTask> Start(std::function<void()> work) = 0;
};

// Runs each task at once, on the caller's thread: for a back end without threads, and for tests that want
// every run alike.
class InlineWorkers : public BackgroundWorkers {
 public:
  std::shared_ptr<BackgroundTask> Start(std::function<void()> work) override;
};

// Gives the device its workers, as the app gives it its sound and video; null takes them away.
void SetBackgroundWorkers(Device& device, BackgroundWorkers* workers);
// On the device's workers, or at once when it has none.
std::shared_ptr<BackgroundTask> RunInBackground(Device& device, std::function<void()> work);

}  // namespace flickwell::inline platform
